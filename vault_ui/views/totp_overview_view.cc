/*
 * Shows a tile with the current one-time code for each entry the controller lists, or an empty
 * page when there are none. The controller's state listener queues a refresh on the idle loop. A
 * refresh rebuilds the tiles only when the entries have changed and otherwise just passes new
 * codes and rings to the existing ones. A click on a tile starts the copying of its code through
 * the controller.
 */
#include "vault_ui/views/totp_overview_view.h"

#include <gtkmm/scrolledwindow.h>

#include "platform/async/spawn.h"
#include "shell/views/centered_page_body.h"
#include "shell/views/error_placeholder.h"
#include "vault_ui/views/otp_generator_css.h"
#include "vault_ui/views/vault_screen_css.h"
#include "vault_ui/views/widget_helpers.h"

namespace brimlode::vault_ui::views {

namespace {

constexpr int kEmptyIconSize = 72;

Gtk::Label* styledLabel(const std::string& text, const char* styleClass) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->get_style_context()->add_class(styleClass);
  return label;
}

}  // namespace

TotpOverviewView::TotpOverviewView(shell::ScreenContext& context, core::VaultService& service,
                                   core::SecureClipboard& clipboard, const platform::Clock& clock,
                                   platform::Timers& timers) {
  // The controller comes first because build() ends in refresh(), which reads it. The listener
  // comes last, when the widgets that a refresh writes to have been built.
  controller_.emplace(context, service, clipboard, clock, timers);
  root_ = shell::views::buildGuarded("TotpOverviewScreen", [this] { return build(); });
  stateWatch_ = controller_->state().addListener([this] { scheduleRefresh(); });
}

// Repeated here for a view destroyed without dispose(): the queued refresh captures this.
TotpOverviewView::~TotpOverviewView() { pendingRefresh_.disconnect(); }

// Ends the updates only; the controller and the widgets live on until the destructor.
void TotpOverviewView::dispose() {
  pendingRefresh_.disconnect();
  stateWatch_ = {};
}

void TotpOverviewView::setPageVisible(bool visible) { controller_->setPageShown(visible); }

Gtk::Widget* TotpOverviewView::build() {
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  page->get_style_context()->add_class("page");
  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  bar->property_margin_start() = 16;
  bar->property_margin_end() = 16;
  bar->property_margin_top() = 12;
  bar->property_margin_bottom() = 8;
  auto* title = styledLabel("Einmalpasswörter", style::kPageTitle);
  title->set_xalign(0);
  title->set_ellipsize(Pango::ELLIPSIZE_END);
  bar->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
  count_ = styledLabel("", style::kCountText);
  bar->pack_end(*count_, Gtk::PACK_SHRINK);
  page->pack_start(*bar, Gtk::PACK_SHRINK);

  area_ = Gtk::make_managed<Gtk::Stack>();
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* centred = Gtk::make_managed<shell::views::CenteredPageBody>();
  list_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  list_->property_margin() = 16;
  centred->add(*list_);
  scroller->add(*centred);
  area_->add(*scroller, "list");
  area_->add(*buildEmptyState(), "empty");
  page->pack_start(*area_, Gtk::PACK_EXPAND_WIDGET);
  page->show_all();
  // Has to follow show_all(): a stack switches only to a child that is itself visible, so an
  // earlier refresh could not choose between "list" and "empty".
  refresh();
  return page;
}

Gtk::Widget* TotpOverviewView::buildEmptyState() {
  auto* empty = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  empty->set_valign(Gtk::ALIGN_CENTER);
  empty->set_halign(Gtk::ALIGN_CENTER);
  empty->property_margin() = 24;
  Gtk::Image* icon = namedIcon("appointment-soon-symbolic", kEmptyIconSize);
  icon->get_style_context()->add_class(style::kEmptyIcon);
  empty->pack_start(*icon, Gtk::PACK_SHRINK);
  empty->pack_start(*styledLabel("Keine OTP-Codes", style::kEmptyHeading), Gtk::PACK_SHRINK);
  Gtk::Label* hint = styledLabel(
      "Füge bei einem Tresor-Eintrag einen TOTP-Schlüssel hinzu, um hier Einmalpasswörter zu "
      "sehen.",
      style::kEmptyText);
  hint->set_justify(Gtk::JUSTIFY_CENTER);
  hint->set_line_wrap(true);
  hint->set_max_width_chars(40);
  empty->pack_start(*hint, Gtk::PACK_SHRINK);
  return empty;
}

// Relies on the name under which build() adds the empty page to the stack.
bool TotpOverviewView::emptyShown() const { return area_->get_visible_child_name() == "empty"; }

void TotpOverviewView::scheduleRefresh() {
  runOnceWhenIdle(pendingRefresh_, Glib::PRIORITY_HIGH_IDLE, [this] { refresh(); });
}

void TotpOverviewView::refresh() {
  count_->set_text(controller_->countText());
  // built_ makes the first refresh build even when the controller's entries equal the initially
  // empty copy. Later, equal entries keep their tiles, and with them the keyboard focus.
  if (!built_ || shownEntries_ != controller_->entries()) rebuildTiles();
  area_->set_visible_child(tiles_.empty() ? "empty" : "list");
  const std::vector<core::VaultEntry>& entries = controller_->entries();
  // The tiles stand in the order of the entries, one for each, because they were rebuilt above if
  // the two differed. With entries A and B, tiles_[1] gets the code and ring of B.
  for (size_t index = 0; index < tiles_.size(); ++index) {
    tiles_[index]->setCode(controller_->tileCode(entries[index].id),
                           controller_->ring(entries[index]));
  }
}

// Runs inside refresh() and so from the idle loop or build(), not from the click handler of a tile
// it removes.
void TotpOverviewView::rebuildTiles() {
  built_ = true;
  shownEntries_ = controller_->entries();
  removeChildren(*list_);
  // These are plain pointers to tiles that belong to list_, so they are dropped together with the
  // removed widgets.
  tiles_.clear();
  for (const core::VaultEntry& entry : shownEntries_) {
    // Id and title are copied into the handler because shownEntries_ is replaced at the next
    // rebuild.
    auto* tile = Gtk::make_managed<TotpCodeTile>(entry, [this, id = entry.id, title = entry.title] {
      platform::spawn(controller_->copyTotpCode(id, title));
    });
    list_->pack_start(*tile, Gtk::PACK_SHRINK);
    tiles_.push_back(tile);
  }
  list_->show_all();
}

}  // namespace brimlode::vault_ui::views
