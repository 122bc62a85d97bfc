/*
 * Builds the vault home once and then redraws it from its controller: the vault chips, the search
 * bar, the entry list with its menus, and the empty state. User actions call the controller, whose
 * state listener queues a refresh on the idle loop. The list grows in portions: a spinner row at
 * its end asks for more when it comes into view, and the next refresh appends the new rows.
 * builtRows_ mirrors the entry rows of the list box index by index, and activation, keys and menus
 * find their entry through it.
 */
#include "vault_ui/views/vault_home_view.h"

#include <glibmm/main.h>
#include <gtkmm/image.h>
#include <gtkmm/spinner.h>

#include <utility>

#include "platform/async/spawn.h"
#include "shell/views/centered_page_body.h"
#include "shell/views/error_placeholder.h"
#include "vault_ui/views/entry_list_tile_view.h"
#include "vault_ui/views/vault_chip_view.h"
#include "vault_ui/views/vault_screen_css.h"
#include "vault_ui/views/widget_helpers.h"

namespace brimlode::vault_ui::views {

namespace {

constexpr int kStripHeight = 44;
// Blank room after the last row, so that it can be scrolled clear of the button floating over the
// lower corner.
constexpr int kSpaceBelowList = 80;
constexpr int kEmptyIconSize = 72;

struct SortRow {
  core::SortMode mode;
  const char* label;
  const char* icon;
};
// The order here is the order in the menu, and each mode appears once, so at most one row is
// marked as current. With lastModified in force it is the second, "Zuletzt bearbeitet".
constexpr SortRow kSortRows[] = {
    {core::SortMode::alphabetical, "Alphabetisch", "view-sort-ascending-symbolic"},
    {core::SortMode::lastModified, "Zuletzt bearbeitet", "document-edit-symbolic"},
    {core::SortMode::created, "Erstellungsdatum", "x-office-calendar-symbolic"},
};

Gtk::Label* classedLabel(const std::string& text, const char* styleClass) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->get_style_context()->add_class(styleClass);
  return label;
}

// A flat button whose content is an icon, a text and, optionally, a check mark at its end.
Gtk::Button* iconTextButton(const std::string& icon, const std::string& text, bool checked) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  content->pack_start(*namedIcon(icon, 18), Gtk::PACK_SHRINK);
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  content->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
  if (checked) content->pack_end(*namedIcon("object-select-symbolic", 18), Gtk::PACK_SHRINK);
  button->add(*content);
  // The label sits inside a box, so the button is given its accessible name directly.
  button->get_accessible()->set_name(text);
  button->show_all();
  return button;
}

}  // namespace

VaultHomeView::VaultHomeView(shell::ScreenContext& context, core::VaultService& service,
                             platform::Timers& timers, VaultHomeScreen::QuietSync quietSync) {
  // The controller has to exist before build(), which passes it to the search bar and ends in a
  // refresh. Listening starts only after that, when the widgets are in place.
  controller_.emplace(context, service, timers, std::move(quietSync));
  root_ = shell::views::buildGuarded("VaultHomeScreen", [this] { return build(); });
  stateWatch_ = controller_->state().addListener([this] { scheduleRefresh(); });
}

// Both idle callbacks capture this, so neither may outlive the view.
VaultHomeView::~VaultHomeView() {
  pendingRefresh_.disconnect();
  pendingLoadingCheck_.disconnect();
}

void VaultHomeView::dispose() {
  pendingRefresh_.disconnect();
  pendingLoadingCheck_.disconnect();
  stateWatch_ = {};
  // The menus go while the widgets they point at still exist.
  rowMenu_.reset();
  sortPopover_.reset();
  // Emptying the search field can fire its changed handler and so reach the controller. The queued
  // work and the state listener have been let go above, so this leads to no redraw of a page being
  // closed.
  shell::views::emptyTextFields(*root_);
}

Gtk::Widget* VaultHomeView::build() {
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->get_style_context()->add_class("page");
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  page->pack_start(*buildHeader(), Gtk::PACK_SHRINK);

  auto* body = Gtk::make_managed<shell::views::CenteredPageBody>();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  strip_ = Gtk::make_managed<Gtk::ScrolledWindow>();
  strip_->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  strip_->set_size_request(-1, kStripHeight);
  chips_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  chips_->set_valign(Gtk::ALIGN_CENTER);
  chips_->property_margin_start() = 16;
  chips_->property_margin_end() = 16;
  strip_->add(*chips_);
  column->pack_start(*strip_, Gtk::PACK_SHRINK);

  bar_ = Gtk::make_managed<SearchFilterBar>(*controller_);
  column->pack_start(*bar_, Gtk::PACK_SHRINK);

  auto* countLine = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  countLine->property_margin_start() = 16;
  countLine->property_margin_end() = 16;
  countLine->property_margin_top() = 4;
  countLine->property_margin_bottom() = 4;
  count_ = classedLabel("", style::kCountLine);
  countLine->pack_start(*count_, Gtk::PACK_SHRINK);
  lockedNote_ = classedLabel("", style::kLockedNote);
  lockedNote_->set_ellipsize(Pango::ELLIPSIZE_END);
  lockedNote_->set_xalign(0);
  lockedNote_->set_tooltip_text(kLockedVaultsTooltip);
  countLine->pack_start(*lockedNote_, Gtk::PACK_EXPAND_WIDGET);
  column->pack_start(*countLine, Gtk::PACK_SHRINK);

  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->set_size_request(24, 24);
  spinner->property_margin() = 8;
  spinner->start();
  refreshIndicator_ = spinner;
  column->pack_start(*spinner, Gtk::PACK_SHRINK);

  area_ = Gtk::make_managed<Gtk::Stack>();
  scroller_ = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  listColumn_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  list_ = Gtk::make_managed<Gtk::ListBox>();
  list_->set_selection_mode(Gtk::SELECTION_NONE);
  list_->set_activate_on_single_click(true);
  list_->get_style_context()->add_class("page");
  list_->signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
    if (EntryRowPtr entry = rowAt(row->get_index())) {
      platform::spawn(controller_->openEntry(std::move(entry)));
    }
  });
  // The false connects the handler ahead of the list box's own key handling, which would otherwise
  // act on End and Page Down first.
  list_->signal_key_press_event().connect([this](GdkEventKey* event) { return onListKey(event); },
                                          false);
  listColumn_->pack_start(*list_, Gtk::PACK_SHRINK);
  auto* space = Gtk::make_managed<Gtk::Box>();
  space->set_size_request(-1, kSpaceBelowList);
  listColumn_->pack_start(*space, Gtk::PACK_SHRINK);
  scroller_->add(*listColumn_);
  // The list sits in a column with the blank space and not directly in the scroller, so it is told
  // which adjustment to move when the focus goes to a row out of view.
  list_->set_focus_vadjustment(scroller_->get_vadjustment());
  // Scrolling can bring the loading row into view; the second connection below covers a change of
  // content or window size that does so without scrolling.
  scroller_->get_vadjustment()->signal_value_changed().connect([this] { scheduleLoadingCheck(); });
  // Pulling past the top edge reloads; the other edges are ignored.
  scroller_->signal_edge_overshot().connect([this](Gtk::PositionType edge) {
    if (edge == Gtk::POS_TOP && controller_->offersRefresh()) {
      platform::spawn(controller_->refresh());
    }
  });
  scroller_->get_vadjustment()->signal_changed().connect([this] { scheduleLoadingCheck(); });
  area_->add(*scroller_, "list");
  empty_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  empty_->set_valign(Gtk::ALIGN_CENTER);
  empty_->set_halign(Gtk::ALIGN_CENTER);
  empty_->property_margin() = 24;
  area_->add(*empty_, "empty");
  column->pack_start(*area_, Gtk::PACK_EXPAND_WIDGET);
  body->add(*column);
  page->pack_start(*body, Gtk::PACK_EXPAND_WIDGET);
  overlay->add(*page);

  newEntry_ = Gtk::make_managed<Gtk::Button>("Neuer Eintrag");
  newEntry_->set_image_from_icon_name("list-add-symbolic", Gtk::ICON_SIZE_BUTTON);
  newEntry_->set_always_show_image(true);
  newEntry_->get_style_context()->add_class(style::kFloatingButton);
  newEntry_->set_halign(Gtk::ALIGN_END);
  newEntry_->set_valign(Gtk::ALIGN_END);
  newEntry_->property_margin() = 16;
  newEntry_->signal_clicked().connect([this] { controller_->newEntry(); });
  overlay->add_overlay(*newEntry_);
  overlay->signal_key_press_event().connect([this](GdkEventKey* event) {
    // False passes the key on, both for other keys and while the controller offers no refresh.
    if (event->keyval != GDK_KEY_F5 || !controller_->offersRefresh()) return false;
    platform::spawn(controller_->refresh());
    return true;
  });

  overlay->show_all();
  // These parts were shown once with their contents; from now on refresh() decides on them, and a
  // later show_all() from outside does not bring them back.
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{strip_, lockedNote_, newEntry_, refreshIndicator_}) {
    part->set_no_show_all(true);
  }
  // Needs sortButton_, which buildHeader() has created. The refresh after it needs the finished
  // tree, with the stack's pages already shown so that it can switch between them.
  buildSortPopover();
  refresh();
  return overlay;
}

Gtk::Widget* VaultHomeView::buildHeader() {
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->property_margin_start() = 16;
  header->property_margin_end() = 8;
  header->property_margin_top() = 12;
  header->property_margin_bottom() = 4;
  title_ = classedLabel("", style::kPageTitle);
  title_->set_xalign(0);
  header->pack_start(*title_, Gtk::PACK_EXPAND_WIDGET);
  sortButton_ =
      Gtk::make_managed<IconActionButton>("view-sort-ascending-symbolic", "Sortieren", [this] {
        // dispose() removes the popover while the button still exists.
        if (!sortPopover_) return;
        // Filled at each opening, so that the check mark matches the sort mode of that moment.
        fillSortPopover();
        sortPopover_->popup();
      });
  header->pack_end(*sortButton_, Gtk::PACK_SHRINK);
  return header;
}

void VaultHomeView::buildSortPopover() {
  sortPopover_ = std::make_unique<Gtk::Popover>(*sortButton_);
  sortPopover_->set_position(Gtk::POS_BOTTOM);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  content->get_style_context()->add_class(style::kSortSheet);
  auto* heading = classedLabel("Sortierung", style::kSortHeading);
  heading->set_xalign(0);
  content->pack_start(*heading, Gtk::PACK_SHRINK);
  sortRows_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  sortRows_->set_size_request(260, -1);
  content->pack_start(*sortRows_, Gtk::PACK_SHRINK);
  // Opening a popover does not show its contents, so they are shown here; the rows added later
  // show themselves in iconTextButton().
  content->show_all();
  sortPopover_->add(*content);
}

void VaultHomeView::fillSortPopover() {
  removeChildren(*sortRows_);
  for (const SortRow& row : kSortRows) {
    const bool current = row.mode == controller_->sortMode();
    Gtk::Button* button = iconTextButton(row.icon, row.label, current);
    button->get_style_context()->add_class(style::kSortRow);
    if (current) button->get_style_context()->add_class(style::kCurrent);
    button->signal_clicked().connect([this, mode = row.mode] {
      sortPopover_->popdown();
      controller_->setSortMode(mode);
    });
    sortRows_->pack_start(*button, Gtk::PACK_SHRINK);
  }
}

void VaultHomeView::scheduleRefresh() {
  // Once per turn of the loop, and never inside the handler of a widget that goes.
  runOnceWhenIdle(pendingRefresh_, Glib::PRIORITY_HIGH_IDLE, [this] { refresh(); });
}

// Runs from build() and from the idle loop. The parts guard themselves against needless
// rebuilding, so a call with nothing changed leaves the chips and rows, and with them the focus,
// in place.
void VaultHomeView::refresh() {
  title_->set_text(controller_->title());
  refreshChips();
  bar_->refresh();
  count_->set_text(controller_->countText());
  std::optional<std::string> note = controller_->lockedVaultsNote();
  lockedNote_->set_text(note.value_or(""));
  setShown(*lockedNote_, note.has_value());
  refreshList();
  refreshEmptyState();
  setShown(*newEntry_, controller_->showsNewEntryButton());
  setShown(*refreshIndicator_, controller_->refreshing());
}

void VaultHomeView::refreshChips() {
  const std::vector<vault_ui::VaultChip>& chips = controller_->vaultChips();
  setShown(*strip_, !chips.empty());
  // Rebuilding only on a difference keeps the focus and the scroll position of the strip.
  if (chips == shownChips_) return;
  shownChips_ = chips;
  removeChildren(*chips_);
  for (const vault_ui::VaultChip& chip : chips) {
    // Example of a refused toggle: the only selected vault is clicked, its button pops out, and
    // the controller still reports it as selected. Compared with the old copy nothing would have
    // changed and the button would stay out; with the copy emptied the lists differ and the chip
    // is built anew, pressed.
    auto* widget = Gtk::make_managed<VaultChip>(chip, [this, chip] {
      controller_->toggleVaultChip(chip);
      // The button has toggled itself; a selection that stays as it was (the last vault shown)
      // must be drawn so again.
      shownChips_.clear();
      // Asked for here as well, so that the redraw does not depend on the controller reporting a
      // change.
      scheduleRefresh();
    });
    chips_->pack_start(*widget, Gtk::PACK_SHRINK);
  }
}

// A new list generation throws all rows away and starts from the top; within one generation rows
// are only appended. With 50 rows built and 100 to be shown, the spinner row is taken out, rows 50
// to 99 are added and a new spinner follows if more remain.
void VaultHomeView::refreshList() {
  if (!listBuilt_ || builtGeneration_ != controller_->listGeneration()) {
    // The menu points at a row, so it has to go before the rows do.
    rowMenu_.reset();
    removeChildren(*list_);
    builtRows_.clear();
    // The loading row was removed with the others; a kept pointer would be taken for a live row
    // below.
    loadingRow_ = nullptr;
    builtGeneration_ = controller_->listGeneration();
    listBuilt_ = true;
    scroller_->get_vadjustment()->set_value(0);
  }
  const std::vector<EntryRowPtr>& listed = controller_->listed();
  const size_t shown = controller_->shownRows();
  // Nothing to do when both the number of rows and the presence of the loading row already match.
  if (builtRows_.size() == shown && (loadingRow_ != nullptr) == controller_->hasLoadingRow()) {
    return;
  }
  // Taken out first so that new rows do not land behind it. Entry rows have to come first without
  // a gap, or their indexes would no longer fit builtRows_.
  if (loadingRow_ != nullptr) {
    list_->remove(*loadingRow_);
    loadingRow_ = nullptr;
  }
  // Rows are built only for the visible count.
  while (builtRows_.size() < shown) {
    // The size before the push is the index of the next entry, so shownRows() must not exceed the
    // number of listed entries.
    builtRows_.push_back(listed[builtRows_.size()]);
    list_->append(*makeRow(builtRows_.back()));
  }
  if (controller_->hasLoadingRow()) appendLoadingRow();
  // The new rows may not fill the page; the check then finds the spinner still in view and asks
  // for more.
  scheduleLoadingCheck();
}

// The tile is drawn from the entry as it is now and not updated later; a changed entry appears
// when a new list generation rebuilds the rows.
Gtk::ListBoxRow* VaultHomeView::makeRow(const EntryRowPtr& entry) {
  auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
  row->get_style_context()->add_class(style::kTile);
  row->add(*Gtk::make_managed<EntryListTile>(controller_->tileOf(*entry)));
  row->get_accessible()->set_name(entry->entry->title);
  row->signal_button_press_event().connect(
      [this, row](GdkEventButton* event) {
        // A double click also sends events of another type, which are left out so that the menu
        // opens once for each press.
        if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_SECONDARY) return false;
        row->grab_focus();
        showRowMenu(*row);
        return true;
      },
      false);
  // The keyboard's way to the same menu, for the row that has the focus.
  row->signal_popup_menu().connect([this, row] {
    showRowMenu(*row);
    return true;
  });
  row->show_all();
  return row;
}

// The row is kept out of builtRows_, so its index equals that vector's size and rowAt() returns
// null for it. It also takes no focus and no activation, and must remain the last row.
void VaultHomeView::appendLoadingRow() {
  auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
  row->set_activatable(false);
  row->set_can_focus(false);
  row->set_sensitive(false);
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->set_size_request(20, 20);
  spinner->property_margin_top() = 16;
  spinner->property_margin_bottom() = 16;
  spinner->start();
  row->add(*spinner);
  row->show_all();
  list_->append(*row);
  loadingRow_ = row;
}

// Runs at a lower priority than the queued refresh, so rows due to be added are in the list before
// the position is measured.
void VaultHomeView::scheduleLoadingCheck() {
  // After the layout, which runs before idle handlers of this priority.
  runOnceWhenIdle(pendingLoadingCheck_, Glib::PRIORITY_DEFAULT_IDLE, [this] { checkLoadingRow(); });
}

void VaultHomeView::checkLoadingRow() {
  // With a refresh queued the row may be about to be replaced, and asking now could load a further
  // portion too early.
  if (loadingRow_ == nullptr || !loadingRow_->get_mapped() || pendingRefresh_.connected()) return;
  int x = 0;
  int y = 0;
  // The column is what the scroller moves, so positions within it can be compared directly with
  // the adjustment's values.
  if (!loadingRow_->translate_coordinates(*listColumn_, 0, 0, x, y)) return;
  const int height = loadingRow_->get_allocated_height();
  Glib::RefPtr<Gtk::Adjustment> adjustment = scroller_->get_vadjustment();
  const double top = adjustment->get_value();
  const double bottom = top + adjustment->get_page_size();
  // Loads as soon as any part of the row is in view. At value 1000 with a page of 600 the view
  // spans 1000 to 1600: a row at 1580 with height 52 overlaps it, one at 1600 does not. A height
  // of 1 is what a widget has before its first layout, when its position means nothing yet.
  if (height > 1 && y < bottom && y + height > top) controller_->loadMore();
}

bool VaultHomeView::onListKey(GdkEventKey* event) {
  // Stays null when the focus is outside the list, which makes Delete do nothing.
  Gtk::ListBoxRow* focused = nullptr;
  if (Gtk::Widget* focus = list_->get_focus_child())
    focused = dynamic_cast<Gtk::ListBoxRow*>(focus);
  Glib::RefPtr<Gtk::Adjustment> adjustment = scroller_->get_vadjustment();
  // The furthest scroll position: content 3000 high with a page of 600 gives 2400.
  const double last = adjustment->get_upper() - adjustment->get_page_size();
  switch (event->keyval) {
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      if (builtRows_.empty()) return false;
      // The last entry row and not the loading row behind it. Focusing scrolls just far enough to
      // show that row, so the line after it goes on to the very end, where the spinner comes into
      // view and loads more.
      list_->get_row_at_index(static_cast<int>(builtRows_.size()) - 1)->grab_focus();
      adjustment->set_value(last);
      return true;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      // Moves the view and leaves the focus where it is. From 2100 with a page of 600 and a limit
      // of 2400 it stops at 2400 instead of 2700.
      adjustment->set_value(std::min(last, adjustment->get_value() + adjustment->get_page_size()));
      return true;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      if (focused == nullptr) return false;
      if (EntryRowPtr entry = rowAt(focused->get_index())) {
        platform::spawn(controller_->deleteEntry(std::move(entry)));
        return true;
      }
      // Reached when the row has no entry behind it; the key is then passed on.
      return false;
    default:
      return false;
  }
}

// Null for a negative index and for any past the built entries, which includes the loading row:
// with 50 entries built, index 49 is the last entry and 50 the spinner.
EntryRowPtr VaultHomeView::rowAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= builtRows_.size()) return nullptr;
  return builtRows_[static_cast<size_t>(index)];
}

void VaultHomeView::openRowMenu(int index) {
  // An index without a row yields null and opens nothing.
  if (Gtk::ListBoxRow* row = list_->get_row_at_index(index)) showRowMenu(*row);
}

void VaultHomeView::showRowMenu(Gtk::ListBoxRow& row) {
  EntryRowPtr entry = rowAt(row.get_index());
  // Rows of another vault offer no changes, so they have no menu.
  if (!entry || !controller_->offersRowChanges(*entry)) return;
  // A menu still open for another row is closed before its popover is replaced, as only one is
  // kept.
  if (rowMenu_) rowMenu_->popdown();
  rowMenu_ = std::make_unique<Gtk::Popover>(row);
  rowMenu_->set_position(Gtk::POS_BOTTOM);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  content->get_style_context()->add_class(style::kRowMenu);
  const bool favorite = entry->entry->favorite;
  Gtk::Button* star = iconTextButton(favorite ? "starred-symbolic" : "non-starred-symbolic",
                                     favorite ? "Entfernen" : "Favorit", false);
  // The handlers hold the entry itself and not its index, so they act on the entry the menu was
  // opened for even if the rows have changed by then.
  star->signal_clicked().connect([this, entry] {
    // Closed but not destroyed: the button whose handler is running belongs to this popover.
    rowMenu_->popdown();
    platform::spawn(controller_->toggleFavorite(entry));
  });
  Gtk::Button* remove = iconTextButton("user-trash-symbolic", "Löschen", false);
  remove->get_style_context()->add_class(style::kDestructive);
  remove->signal_clicked().connect([this, entry] {
    rowMenu_->popdown();
    platform::spawn(controller_->deleteEntry(entry));
  });
  content->pack_start(*star, Gtk::PACK_SHRINK);
  content->pack_start(*remove, Gtk::PACK_SHRINK);
  content->show_all();
  rowMenu_->add(*content);
  rowMenu_->popup();
}

void VaultHomeView::refreshEmptyState() {
  const HomeEmptyState state = controller_->emptyState();
  // The list page stays in the stack while the empty page is shown, so its rows are kept.
  area_->set_visible_child(state == HomeEmptyState::none ? "list" : "empty");
  // The state none does not overwrite shownEmptyState_. Going from welcome to none and back
  // therefore finds the welcome page still built and only switches the stack.
  if (state == HomeEmptyState::none || shownEmptyState_ == state) return;
  shownEmptyState_ = state;
  removeChildren(*empty_);
  // States other than welcome share the text for a search without results.
  const bool welcome = state == HomeEmptyState::welcome;
  Gtk::Image* icon =
      namedIcon(welcome ? "security-high-symbolic" : "edit-find-symbolic", kEmptyIconSize);
  icon->get_style_context()->add_class(welcome ? style::kWelcomeIcon : style::kEmptyIcon);
  empty_->pack_start(*icon, Gtk::PACK_SHRINK);
  empty_->pack_start(*classedLabel(welcome ? "Willkommen bei Brimlode" : "Keine Einträge gefunden",
                                   style::kEmptyHeading),
                     Gtk::PACK_SHRINK);
  Gtk::Label* text = classedLabel(
      welcome ? "Speichere dein erstes Passwort sicher und verschlüsselt. Alle Daten bleiben auf "
                "deinem Gerät."
              : "Versuche einen anderen Suchbegriff oder Filter.",
      style::kEmptyText);
  text->set_justify(Gtk::JUSTIFY_CENTER);
  text->set_line_wrap(true);
  text->set_max_width_chars(40);
  empty_->pack_start(*text, Gtk::PACK_SHRINK);
  if (welcome) {
    auto* create = Gtk::make_managed<Gtk::Button>("Ersten Eintrag erstellen");
    create->set_image_from_icon_name("list-add-symbolic", Gtk::ICON_SIZE_BUTTON);
    create->set_always_show_image(true);
    create->get_style_context()->add_class("suggested-action");
    create->set_halign(Gtk::ALIGN_CENTER);
    create->property_margin_top() = 8;
    create->signal_clicked().connect([this] { controller_->newEntry(); });
    empty_->pack_start(*create, Gtk::PACK_SHRINK);
  }
  // The stack page was shown in build() while it was still empty, so the widgets added here need
  // showing of their own.
  empty_->show_all();
}

}  // namespace brimlode::vault_ui::views
