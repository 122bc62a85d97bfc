/*
 * Draws one vault entry from its EntryDetailScreen controller and passes clicks back to it. The
 * constructor creates the controller, builds the fixed frame (title bar, menu, scroller) and then
 * listens to the controller's state. A state change schedules refresh(), which updates the bar,
 * rebuilds the body when the entry differs from the copy in shownEntry_, and then refreshes the
 * copy rows and the code card. The raw pointers to those body widgets are reset at each rebuild.
 * dispose() cuts the pending refresh and the listener before the text is emptied.
 */
#include "vault_ui/views/entry_detail_view.h"

#include <gtkmm/flowbox.h>
#include <gtkmm/image.h>
#include <gtkmm/scrolledwindow.h>

#include "core/records/category_icon.h"
#include "platform/async/spawn.h"
#include "shell/views/centered_page_body.h"
#include "shell/views/error_placeholder.h"
#include "vault_ui/date_texts.h"
#include "vault_ui/views/password_age_tile.h"
#include "vault_ui/views/vault_screen_css.h"
#include "vault_ui/views/widget_helpers.h"

namespace brimlode::vault_ui::views {

namespace {

// icon may be null, as for the category chip in header(); tags() passes a pin. The start alignment
// keeps the chip as wide as its content instead of stretching it.
Gtk::Widget* greenChip(const std::string& text, const char* icon) {
  auto* chip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  chip->get_style_context()->add_class(style::kGreenChip);
  if (icon != nullptr) chip->pack_start(*namedIcon(icon, 12), Gtk::PACK_SHRINK);
  chip->pack_start(*Gtk::make_managed<Gtk::Label>(text), Gtk::PACK_SHRINK);
  chip->set_halign(Gtk::ALIGN_START);
  chip->set_valign(Gtk::ALIGN_CENTER);
  return chip;
}

Gtk::Widget* header(const core::VaultEntry& entry) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  // An entry without a category gets the icon of "Sonstiges", while the chip below is left out.
  Gtk::Image* tile = namedIcon(
      core::categoryIcon(entry.category ? std::string_view(*entry.category) : "Sonstiges").iconName,
      28);
  tile->get_style_context()->add_class(style::kHeaderTile);
  tile->set_size_request(56, 56);
  row->pack_start(*tile, Gtk::PACK_SHRINK);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  column->set_valign(Gtk::ALIGN_CENTER);
  auto* title = Gtk::make_managed<Gtk::Label>(entry.title);
  title->set_xalign(0);
  title->set_line_wrap(true);
  title->get_style_context()->add_class(style::kDetailTitle);
  column->pack_start(*title, Gtk::PACK_SHRINK);
  if (entry.category) column->pack_start(*greenChip(*entry.category, nullptr), Gtk::PACK_SHRINK);
  row->pack_start(*column, Gtk::PACK_EXPAND_WIDGET);
  return row;
}

Gtk::Widget* tags(const std::vector<std::string>& tags) {
  auto* flow = Gtk::make_managed<Gtk::FlowBox>();
  flow->set_selection_mode(Gtk::SELECTION_NONE);
  flow->set_column_spacing(6);
  flow->set_row_spacing(6);
  flow->set_max_children_per_line(12);
  for (const std::string& tag : tags) flow->add(*greenChip(tag, "view-pin-symbolic"));
  // FlowBox wraps each added chip in a FlowBoxChild that takes keyboard focus. The chips do
  // nothing, so the wrappers leave the Tab order; this has to follow the loop that adds them.
  for (Gtk::Widget* child : flow->get_children()) child->set_can_focus(false);
  return flow;
}

Gtk::Widget* metaCard(const core::VaultEntry& entry) {
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  card->get_style_context()->add_class(style::kFieldBox);
  for (auto [label, value] :
       {std::pair{"Erstellt", formatDateTimeGerman(entry.createdAt)},
        std::pair{"Geändert", formatDateTimeGerman(entry.modifiedAt)}, std::pair{"ID", entry.id}}) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    auto* name = Gtk::make_managed<Gtk::Label>(label);
    name->get_style_context()->add_class(style::kMetaText);
    row->pack_start(*name, Gtk::PACK_SHRINK);
    auto* shown = Gtk::make_managed<Gtk::Label>(value);
    // The value gets the width its label leaves and sits at the right edge. Ellipsizing lets a
    // long one shrink instead of widening the page, which doesn't scroll sideways.
    shown->set_xalign(1);
    shown->set_ellipsize(Pango::ELLIPSIZE_END);
    shown->get_style_context()->add_class(style::kMetaText);
    row->pack_start(*shown, Gtk::PACK_EXPAND_WIDGET);
    card->pack_start(*row, Gtk::PACK_SHRINK);
  }
  return card;
}

// Tells whether the body on screen still fits. Two empty optionals count as equal, an empty and a
// filled one differ, and two filled ones compare by value. The has_value() test comes first, so a
// filled a means that b can be dereferenced too.
bool sameShown(const std::optional<core::VaultEntry>& a, const std::optional<core::VaultEntry>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || *a == *b;
}

}  // namespace

EntryDetailView::EntryDetailView(shell::ScreenContext& context, EntryDetailServices services,
                                 std::string entryId)
    : services_(services) {
  // The controller is handed the confirmation, so that is created first; being declared first as
  // well, it is destroyed after the controller.
  confirmation_.emplace(context.navigator());
  controller_.emplace(context, services.vault, services.clipboard, *confirmation_, services.clock,
                      services.timers, std::move(entryId));
  root_ = shell::views::buildGuarded("EntryDetailScreen", [this] { return build(); });
  stateWatch_ = controller_->state().addListener([this] { scheduleRefresh(); });
}

// A sigc::connection doesn't disconnect when it is destroyed, so a refresh still waiting would run
// on a destroyed view.
EntryDetailView::~EntryDetailView() { pendingRefresh_.disconnect(); }

// Stops updates before emptying the widgets: with the waiting callback and the listener gone, no
// refresh() puts the entry's text back. The popover is reset here because menu_ owns it, not the
// widget tree.
void EntryDetailView::dispose() {
  pendingRefresh_.disconnect();
  stateWatch_ = {};
  menu_.reset();
  shell::views::emptyTextFields(*root_);
}

Gtk::Widget* EntryDetailView::build() {
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  page->get_style_context()->add_class("page");
  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  bar->property_margin_start() = 16;
  bar->property_margin_end() = 8;
  bar->property_margin_top() = 12;
  bar->property_margin_bottom() = 4;
  title_ = Gtk::make_managed<Gtk::Label>();
  title_->set_xalign(0);
  title_->set_ellipsize(Pango::ELLIPSIZE_END);
  title_->get_style_context()->add_class(style::kPageTitle);
  bar->pack_start(*title_, Gtk::PACK_EXPAND_WIDGET);
  favorite_ = Gtk::make_managed<IconActionButton>(
      "non-starred-symbolic", "Zu Favoriten hinzufügen",
      [this] { platform::spawn(controller_->toggleFavorite()); });
  edit_ = Gtk::make_managed<IconActionButton>("document-edit-symbolic", "Bearbeiten",
                                              [this] { controller_->edit(); });
  menuButton_ = Gtk::make_managed<Gtk::MenuButton>();
  menuButton_->set_image(*namedIcon("view-more-symbolic", 20));
  menuButton_->get_style_context()->add_class(style::kIconAction);
  menuButton_->set_relief(Gtk::RELIEF_NONE);
  menu_ = std::make_unique<Gtk::Popover>(*menuButton_);
  auto* items = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  items->get_style_context()->add_class(style::kRowMenu);
  auto* remove = Gtk::make_managed<Gtk::Button>("Löschen");
  remove->set_image(*namedIcon("user-trash-symbolic", 18));
  remove->set_always_show_image(true);
  remove->get_style_context()->add_class(style::kDestructive);
  remove->signal_clicked().connect([this] {
    menu_->popdown();
    platform::spawn(controller_->deleteEntry());
  });
  items->pack_start(*remove, Gtk::PACK_SHRINK);
  // The popover is not a child of the page box, so page->show_all() below doesn't reach its
  // content.
  items->show_all();
  menu_->add(*items);
  menuButton_->set_popover(*menu_);
  for (Gtk::Widget* action : std::initializer_list<Gtk::Widget*>{favorite_, edit_, menuButton_}) {
    bar->pack_start(*action, Gtk::PACK_SHRINK);
  }
  page->pack_start(*bar, Gtk::PACK_SHRINK);

  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* centred = Gtk::make_managed<shell::views::CenteredPageBody>();
  body_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  body_->property_margin() = 16;
  centred->add(*body_);
  scroller->add(*centred);
  page->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  page->show_all();
  // Set after page->show_all(), which would otherwise skip these buttons and the images inside
  // them. From here on the flag keeps an outer show_all() from bringing back buttons that
  // refresh() hid for a missing entry.
  for (Gtk::Widget* action : std::initializer_list<Gtk::Widget*>{favorite_, edit_, menuButton_}) {
    action->set_no_show_all(true);
  }
  refresh();
  return page;
}

// High idle priority runs before GTK's own resize and redraw, so the new state reaches the next
// frame. Deferring also lets the handler that caused the change finish before widgets are
// replaced.
void EntryDetailView::scheduleRefresh() {
  runOnceWhenIdle(pendingRefresh_, Glib::PRIORITY_HIGH_IDLE, [this] { refresh(); });
}

void EntryDetailView::refresh() {
  const std::optional<core::VaultEntry>& entry = controller_->entry();
  title_->set_text(controller_->title());
  for (Gtk::Widget* action : std::initializer_list<Gtk::Widget*>{favorite_, edit_, menuButton_}) {
    setShown(*action, entry.has_value());
  }
  if (entry) {
    favorite_->setIcon(entry->favorite ? "starred-symbolic" : "non-starred-symbolic");
    favorite_->setLabel(controller_->favoriteTooltip());
    favorite_->setHighlighted(false);
    if (entry->favorite) {
      favorite_->get_style_context()->add_class(style::kFavoriteMarker);
    } else {
      favorite_->get_style_context()->remove_class(style::kFavoriteMarker);
    }
  }
  // built_ covers the first call: for a missing entry, shownEntry_ and entry are both empty and
  // compare equal, so "Eintrag nicht gefunden" would not be drawn without it. An unchanged entry
  // keeps its widgets, so a tick of the one-time code doesn't replace the password display.
  if (!built_ || !sameShown(shownEntry_, entry)) rebuildBody();
  for (CopyFieldRow* row : copyRows_) row->refresh();
  if (totpCard_ != nullptr) totpCard_->refresh();
}

void EntryDetailView::rebuildBody() {
  built_ = true;
  // A copy, not a reference: refresh() later compares it with the controller's entry, and a
  // reference would follow that entry and hide the change.
  shownEntry_ = controller_->entry();
  removeChildren(*body_);
  // These point at widgets just taken out of the body. refresh() uses them right after this
  // method, so they are cleared before the early return below.
  copyRows_.clear();
  totpCard_ = nullptr;
  password_ = nullptr;
  if (!shownEntry_) {
    auto* missing = Gtk::make_managed<Gtk::Label>("Eintrag nicht gefunden");
    missing->get_style_context()->add_class(shell::style::kSecondaryText);
    missing->set_valign(Gtk::ALIGN_CENTER);
    missing->property_margin_top() = 120;
    body_->pack_start(*missing, Gtk::PACK_SHRINK);
    body_->show_all();
    return;
  }
  const core::VaultEntry& entry = *shownEntry_;
  body_->pack_start(*header(entry), Gtk::PACK_SHRINK);
  if (!entry.tags.empty()) body_->pack_start(*tags(entry.tags), Gtk::PACK_SHRINK);
  addCopyRow("Benutzername", entry.username, "avatar-default-symbolic");
  addCopyRow("E-Mail", entry.email, "mail-unread-symbolic");
  // Tests for presence, not content: an empty password still gets its section, while empty notes
  // are left out further down.
  if (entry.password) {
    auto* section = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    section->pack_start(*detailSectionLabel("Passwort"), Gtk::PACK_SHRINK);
    // The lambda carries its own copy of the password, so it doesn't depend on shownEntry_, which
    // the next rebuild overwrites.
    password_ = Gtk::make_managed<PasswordDisplay>(
        entry.password, services_.timers, [this, password = *entry.password] {
          return controller_->copy(platform::SecretBytes::fromText(password), "Passwort");
        });
    section->pack_start(*password_, Gtk::PACK_SHRINK);
    section->pack_start(*Gtk::make_managed<PasswordAgeTile>(entry, services_.clock.nowMs()),
                        Gtk::PACK_SHRINK);
    body_->pack_start(*section, Gtk::PACK_SHRINK);
  }
  addCopyRow("Webseite", entry.website, "web-browser-symbolic");
  if (entry.otp) {
    auto* section = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    section->pack_start(*detailSectionLabel("Einmalpasswort (TOTP)"), Gtk::PACK_SHRINK);
    // Kept in totpCard_ so that refresh() can update the code without a rebuild.
    totpCard_ = Gtk::make_managed<TotpCodeCard>(*controller_);
    section->pack_start(*totpCard_, Gtk::PACK_SHRINK);
    body_->pack_start(*section, Gtk::PACK_SHRINK);
  }
  if (entry.notes && !entry.notes->empty()) {
    auto* section = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    section->pack_start(*detailSectionLabel("Notizen"), Gtk::PACK_SHRINK);
    auto* notes = Gtk::make_managed<Gtk::Label>(*entry.notes);
    notes->set_xalign(0);
    notes->set_line_wrap(true);
    notes->set_selectable(true);
    notes->get_style_context()->add_class(style::kNotesBox);
    section->pack_start(*notes, Gtk::PACK_SHRINK);
    body_->pack_start(*section, Gtk::PACK_SHRINK);
  }
  if (!entry.customFields.empty()) {
    auto* section = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    section->pack_start(*detailSectionLabel("Eigene Felder"), Gtk::PACK_SHRINK);
    for (const core::CustomField& field : entry.customFields) {
      section->pack_start(*Gtk::make_managed<CustomFieldDisplayRow>(*controller_, field),
                          Gtk::PACK_SHRINK);
    }
    body_->pack_start(*section, Gtk::PACK_SHRINK);
  }
  body_->pack_start(*metaCard(entry), Gtk::PACK_SHRINK);
  // New GTK 3 widgets start hidden, and a later rebuild comes after the page's own show_all(), so
  // the rows are shown here.
  body_->show_all();
}

// Skips an absent value but not an empty string. The row also goes into copyRows_, through which
// refresh() updates its check mark.
void EntryDetailView::addCopyRow(const std::string& label, const std::optional<std::string>& value,
                                 const char* icon) {
  if (!value) return;
  auto* row = Gtk::make_managed<CopyFieldRow>(*controller_, label, *value, icon);
  copyRows_.push_back(row);
  body_->pack_start(*row, Gtk::PACK_SHRINK);
}

}  // namespace brimlode::vault_ui::views
