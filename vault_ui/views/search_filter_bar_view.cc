/*
 * Builds the search field, the strip of chosen tags, the category row and the tag panel once, then
 * keeps them in step with the home's controller. User actions go to the controller, and the
 * widgets follow when the owner calls refresh(). That method compares the controller's values with
 * copies of what was last drawn and refills only the rows whose inputs differ. The fill methods
 * read those copies and not the controller, so a copy has to be stored before its fill method
 * runs.
 */
#include "vault_ui/views/search_filter_bar_view.h"

#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/togglebutton.h>

#include "vault_ui/views/category_chip.h"
#include "vault_ui/views/vault_screen_css.h"
#include "vault_ui/views/widget_helpers.h"

namespace brimlode::vault_ui::views {

namespace {

constexpr int kCategoryRowHeight = 40;

// Hands back the row it was given, so that a call can stand directly inside pack_start().
// Selection is off because the chips carry their own state and clicks.
Gtk::FlowBox& prepareWrappingRow(Gtk::FlowBox& row) {
  row.set_selection_mode(Gtk::SELECTION_NONE);
  row.set_homogeneous(false);
  row.set_column_spacing(6);
  row.set_row_spacing(6);
  row.set_max_children_per_line(20);
  return row;
}

// A chip of a chosen tag: its text and a small close icon that removes it.
Gtk::Button* selectedTagChip(const std::string& tag, std::function<void()> remove) {
  auto* chip = Gtk::make_managed<Gtk::Button>();
  chip->get_style_context()->add_class(style::kSmallTagChip);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  content->pack_start(*Gtk::make_managed<Gtk::Label>(tag), Gtk::PACK_SHRINK);
  auto* close = Gtk::make_managed<Gtk::Image>();
  close->set_from_icon_name("window-close-symbolic", Gtk::ICON_SIZE_BUTTON);
  close->set_pixel_size(12);
  content->pack_start(*close, Gtk::PACK_SHRINK);
  chip->add(*content);
  // The button holds a box and not a plain label, so its accessible name is set by hand.
  chip->get_accessible()->set_name(tag);
  chip->signal_clicked().connect(std::move(remove));
  chip->show_all();
  return chip;
}

}  // namespace

SearchFilterBar::SearchFilterBar(VaultHomeScreen& home)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      home_(home),
      tagButton_("view-pin-symbolic", "Tags filtern", [this] { home_.toggleTagPanel(); }),
      clearButton_("edit-clear-symbolic", "Suche löschen", [this] {
        home_.clearSearch();
        field_.grab_focus();
      }) {
  property_margin_start() = 16;
  property_margin_end() = 16;
  field_.set_placeholder_text("Tresor durchsuchen...");
  field_.set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  field_.get_accessible()->set_name("Tresor durchsuchen...");
  field_.signal_changed().connect([this] {
    // The changed signal also fires when refresh() writes the field; only the user's own edits may
    // reach the controller.
    if (!followingController_) home_.searchTextChanged(field_.get_text());
  });
  searchRow_.pack_start(field_, Gtk::PACK_EXPAND_WIDGET);
  searchRow_.pack_start(tagButton_, Gtk::PACK_SHRINK);
  searchRow_.pack_start(clearButton_, Gtk::PACK_SHRINK);
  pack_start(searchRow_, Gtk::PACK_SHRINK);

  prepareWrappingRow(selectedTags_);
  pack_start(selectedTags_, Gtk::PACK_SHRINK);

  categoryScroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  categoryScroller_.set_size_request(-1, kCategoryRowHeight);
  categories_.set_valign(Gtk::ALIGN_CENTER);
  categoryScroller_.add(categories_);
  pack_start(categoryScroller_, Gtk::PACK_SHRINK);

  tagPanel_.get_style_context()->add_class(style::kTagPanel);
  auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* title = Gtk::make_managed<Gtk::Label>("Nach Tags filtern");
  title->get_style_context()->add_class(style::kTagPanelHeading);
  title->set_xalign(0);
  heading->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
  resetTags_.set_label("Zurücksetzen");
  resetTags_.get_style_context()->add_class(style::kTextButton);
  resetTags_.signal_clicked().connect([this] { home_.clearTags(); });
  heading->pack_end(resetTags_, Gtk::PACK_SHRINK);
  tagPanel_.pack_start(*heading, Gtk::PACK_SHRINK);
  tagPanel_.pack_start(prepareWrappingRow(panelTags_), Gtk::PACK_SHRINK);
  pack_start(tagPanel_, Gtk::PACK_SHRINK);

  show_all();
  // Shown and hidden by refresh() alone.
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&tagButton_, &clearButton_, &selectedTags_,
                                           &categoryScroller_, &tagPanel_, &resetTags_}) {
    // Set only after show_all(), which skips a widget with this flag together with its contents.
    // Set earlier, the heading inside the tag panel would stay hidden even when the panel is
    // shown. From here on the show_all() of an enclosing page leaves these parts alone.
    part->set_no_show_all(true);
  }
  refresh();
}

void SearchFilterBar::refresh() {
  // A text that already matches is not written again, so the cursor stays where the user is
  // typing.
  if (field_.get_text() != home_.searchText()) {
    followingController_ = true;
    field_.set_text(home_.searchText());
    followingController_ = false;
  }
  setShown(tagButton_, home_.offersTagButton());
  tagButton_.setHighlighted(home_.tagButtonHighlighted());
  setShown(clearButton_, home_.offersClearSearch());

  const VaultListFilter& filter = home_.filter();
  std::vector<CategoryRowChip> categories = home_.categoryChips();
  // Until the first fill the stored copies are empty and would equal an empty selection. filled_
  // forces that fill, without which the strip would lack its "Alle Tags entfernen" button.
  const bool selectionChanged = !filled_ || shownSelection_ != filter.selectedTags;
  if (selectionChanged) shownSelection_ = filter.selectedTags;
  if (selectionChanged) fillSelectedTags();
  if (!filled_ || categories != shownCategories_) {
    shownCategories_ = std::move(categories);
    fillCategories();
  }
  // The panel depends on the selection too, since each chip's pressed state comes from it. With
  // the tags a and b unchanged and the selection going from none to a, the tag lists are equal,
  // yet chip a has to be drawn pressed.
  if (selectionChanged || shownTags_ != home_.distinctTags()) {
    shownTags_ = home_.distinctTags();
    fillTagPanel();
  }
  filled_ = true;
  setShown(selectedTags_, home_.showsSelectedTagsStrip());
  setShown(categoryScroller_, !shownCategories_.empty());
  setShown(tagPanel_, home_.showsTagPanel());
  setShown(resetTags_, !filter.selectedTags.empty());
}

// The button that removes all tags is added even for an empty selection; whether the strip is seen
// is decided in refresh().
void SearchFilterBar::fillSelectedTags() {
  removeChildren(selectedTags_);
  for (const std::string& tag : shownSelection_) {
    // The tag is captured by value because shownSelection_ is overwritten at the next change of
    // selection.
    selectedTags_.add(*selectedTagChip(tag, [this, tag] { home_.toggleTag(tag); }));
  }
  auto* clearAll = Gtk::make_managed<Gtk::Button>("Alle Tags entfernen");
  clearAll->get_style_context()->add_class(style::kClearTagsChip);
  clearAll->signal_clicked().connect([this] { home_.clearTags(); });
  clearAll->show();
  selectedTags_.add(*clearAll);
  selectedTags_.show_all_children();
}

void SearchFilterBar::fillCategories() {
  removeChildren(categories_);
  for (const CategoryRowChip& chip : shownCategories_) {
    std::optional<std::string> icon;
    // A chip without a category gets the list icon and the favorites category the star; other
    // chips are built with an empty icon.
    if (!chip.category) icon = "view-list-symbolic";
    if (chip.category == kFavoritesCategory) icon = "starred-symbolic";
    auto* widget = Gtk::make_managed<CategoryChip>(
        chip.label, chip.selected,
        [this, category = chip.category] { home_.selectCategory(category); }, icon);
    categories_.pack_start(*widget, Gtk::PACK_SHRINK);
  }
}

void SearchFilterBar::fillTagPanel() {
  removeChildren(panelTags_);
  for (const std::string& tag : shownTags_) {
    auto* chip = Gtk::make_managed<Gtk::ToggleButton>(tag);
    chip->get_style_context()->add_class(style::kChip);
    // Set before the handler is connected, because set_active() emits toggled on a change.
    // Connected earlier, filling the panel would call toggleTag() for each chosen tag and so alter
    // the selection being drawn.
    chip->set_active(std::ranges::find(shownSelection_, tag) != shownSelection_.end());
    chip->signal_toggled().connect([this, tag] { home_.toggleTag(tag); });
    chip->show();
    panelTags_.add(*chip);
  }
  panelTags_.show_all_children();
}

}  // namespace brimlode::vault_ui::views
