/*
 * Draws the sync page from controller snapshots and sends the user's clicks back to the
 * controller. A click runs an action, the controller's state changes, and the page's listener then
 * renders a fresh snapshot. The view remembers the last snapshot and rebuilds a part when its
 * piece of the data differs, while the provider tiles are built once and then updated in place.
 * The login card's slot belongs to the view itself, so it outlives the rebuilding of the section
 * around it.
 */
#include "cloud/views/sync_settings_view.h"

#include <gtkmm/label.h>

#include "cloud/views/provider_cards.h"
#include "cloud/views/sync_error_banner.h"
#include "cloud/views/sync_status_card.h"
#include "cloud/views/sync_widgets.h"
#include "platform/async/spawn.h"
#include "shell/app_theme.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/centered_page_body.h"
#include "shell/views/section_title.h"

namespace brimlode::cloud::views {

namespace style = shell::style;

namespace {

// get_children() returns a list of its own, so removing inside the loop does not disturb it.
// Managed children are destroyed once removed; loginCardSlot_ is a member and merely loses its
// parent.
void clear(Gtk::Box& box) {
  for (Gtk::Widget* child : box.get_children()) box.remove(*child);
}

// Shows the part with its new content, or hides it when it has none. The keyboard focus, when
// it was in the part, moves to the new content's first control that takes it.
void showPart(Gtk::Box& part, Gtk::Widget* content) {
  // Must be read before clear(), because removing the focused child also loses the record that the
  // focus was in this part.
  const bool hadFocus = part.get_focus_child() != nullptr;
  clear(part);
  if (content != nullptr) {
    part.pack_start(*content, Gtk::PACK_SHRINK);
    content->show_all();
  }
  part.set_visible(content != nullptr);
  if (hadFocus && content != nullptr) content->child_focus(Gtk::DIR_TAB_FORWARD);
}

Gtk::Widget* titleRow(const std::function<void()>& close) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* back = Gtk::make_managed<Gtk::Button>();
  back->set_image_from_icon_name("go-previous-symbolic", Gtk::ICON_SIZE_BUTTON);
  back->set_tooltip_text("Zurück");
  back->get_accessible()->set_name("Zurück");
  back->get_style_context()->add_class("flat");
  back->signal_clicked().connect(close);
  row->pack_start(*back, Gtk::PACK_SHRINK);
  row->pack_start(*syncText("Synchronisation", style::kPageTitle), Gtk::PACK_EXPAND_WIDGET);
  return row;
}

}  // namespace

SyncSettingsView::SyncSettingsView(SyncSettingsActions actions)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), actions_(std::move(actions)) {
  get_style_context()->add_class("page");
  body_.pack_start(*Gtk::make_managed<shell::views::SectionTitle>("SYNC-ANBIETER"),
                   Gtk::PACK_SHRINK);
  body_.pack_start(tilesBox_, Gtk::PACK_SHRINK);
  // The parts start empty and hidden. no_show_all keeps the page's show_all() from revealing them,
  // so their visibility is decided by showPart() and renderSection() alone.
  for (Gtk::Box* part : {&section_, &status_, &migration_, &banner_}) {
    part->set_no_show_all(true);
    body_.pack_start(*part, Gtk::PACK_SHRINK);
  }
  shell::views::packScrollingPage(*this, *titleRow(actions_.close), body_);
}

// The first call finds shown_ empty and draws everything. After that a part is compared with the
// last drawn snapshot: if migration goes from 0.2 to 0.3 and nothing else differs, the notice is
// rebuilt while the section, status and banner keep their widgets and focus. shown_ is set last,
// since the comparisons need the old value.
void SyncSettingsView::render(const SyncSettingsSnapshot& snapshot) {
  renderTiles(snapshot.tiles);
  if (!shown_ || shown_->section != snapshot.section) renderSection(snapshot.section);
  if (!shown_ || shown_->status != snapshot.status) renderStatus(snapshot.status);
  if (!shown_ || shown_->migration != snapshot.migration) renderMigration(snapshot.migration);
  if (!shown_ || shown_->banner != snapshot.banner) renderBanner(snapshot.banner);
  shown_ = snapshot;
}

// Tiles are built from the first list that is not empty. Later calls match by index and update
// just the selection, so the order of providers must stay the same between snapshots, and a
// changed title or subtitle would not appear.
void SyncSettingsView::renderTiles(const std::vector<SyncProviderTile>& tiles) {
  if (tiles_.empty()) {
    for (const SyncProviderTile& tile : tiles) tilesBox_.pack_start(*buildTile(tile));
    tilesBox_.show_all();
  }
  for (size_t i = 0; i < tiles_.size() && i < tiles.size(); ++i) {
    const TileRow& row = tiles_[i];
    auto styles = row.button->get_style_context();
    if (tiles[i].selected) {
      styles->add_class(style::kSelected);
    } else {
      styles->remove_class(style::kSelected);
    }
    row.check->set_visible(tiles[i].selected);
  }
}

Gtk::Widget* SyncSettingsView::buildTile(const SyncProviderTile& tile) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->get_style_context()->add_class(style::kChoiceRow);
  button->get_accessible()->set_name(tile.title);
  button->get_accessible()->set_description(tile.subtitle);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* words = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  words->pack_start(*syncHeading(tile.title), Gtk::PACK_SHRINK);
  words->pack_start(*syncText(tile.subtitle, style::kSecondaryText), Gtk::PACK_SHRINK);
  line->pack_start(*words, Gtk::PACK_EXPAND_WIDGET);
  Gtk::Image* check = syncIcon("emblem-ok-symbolic", style::kSelected);
  check->set_valign(Gtk::ALIGN_CENTER);
  // Keeps tilesBox_.show_all() from showing the tick on unselected tiles; renderTiles() sets its
  // visibility.
  check->set_no_show_all(true);
  line->pack_end(*check, Gtk::PACK_SHRINK);
  button->add(*line);
  button->signal_clicked().connect(
      [this, provider = tile.provider] { actions_.chooseProvider(provider); });
  // Appended in the order of building, which gives the tile the index renderTiles() looks it up
  // by. The click handler above does not mark the tile itself; the mark follows with the next
  // snapshot.
  tiles_.push_back({tile.provider, button, check});
  return button;
}

// Kind::none leaves content null, which makes showPart() hide the section. The two drive kinds
// dereference section.drive, so a snapshot of those kinds must carry it.
void SyncSettingsView::renderSection(const SyncProviderSection& section) {
  using Kind = SyncProviderSection::Kind;
  Gtk::Widget* content = nullptr;
  switch (section.kind) {
    case Kind::none:
      break;
    case Kind::cloudAccount:
      content = Gtk::make_managed<CloudAccountCard>(section.accountLine, actions_.signOut);
      break;
    case Kind::cloudLogin:
      // The slot is the page's own: it keeps the card (and what was typed into it) across
      // renders.
      clear(section_);
      // The slot may still be packed here from the previous render, and GTK refuses a widget that
      // already has a parent, hence the clear() first. Its own show_all() is needed because the
      // page's call does not reach into section_.
      section_.pack_start(loginCardSlot_, Gtk::PACK_SHRINK);
      loginCardSlot_.show_all();
      section_.set_visible(true);
      return;
    case Kind::driveConnected:
      content = Gtk::make_managed<DriveConnectedCard>(*section.drive, actions_.disconnectDrive);
      break;
    case Kind::driveConnect:
      content = Gtk::make_managed<DriveConnectCard>(
          *section.drive, section.error, section.waitingForSignIn, actions_.connectDrive);
      break;
  }
  showPart(section_, content);
}

void SyncSettingsView::renderStatus(const SyncStatusView& status) {
  showPart(status_, Gtk::make_managed<SyncStatusCard>(status, actions_.syncNow));
}

// The test is for presence, not for the number: 0.0 still shows a notice, and an empty optional
// hides the part.
void SyncSettingsView::renderMigration(const std::optional<double>& migration) {
  showPart(migration_, migration ? Gtk::make_managed<MigrationNotice>(*migration) : nullptr);
}

void SyncSettingsView::renderBanner(const std::optional<SyncErrorBannerView>& banner) {
  showPart(banner_, banner ? Gtk::make_managed<SyncErrorBanner>(*banner, actions_.retryNow,
                                                                actions_.dismissBanner)
                           : nullptr);
}

SyncSettingsPage::SyncSettingsPage(shell::ScreenContext context, SyncService& sync,
                                   core::VaultService& vault, platform::Timers& timers,
                                   const CloudLoginCardHook& loginCard,
                                   std::chrono::milliseconds syncTimeLimit)
    : controller_(
          std::make_unique<SyncSettingsScreen>(context, sync, vault, timers, syncTimeLimit)) {
  // The handlers capture this reference to the heap object, not the local unique_ptr or the page.
  SyncSettingsScreen& screen = *controller_;
  // Designated initializers have to follow the order in which SyncSettingsActions declares its
  // fields.
  view_ = Gtk::make_managed<SyncSettingsView>(SyncSettingsActions{
      .close = shell::closeTopRoute(context),
      .chooseProvider =
          [&screen](core::SyncProvider provider) {
            platform::spawn(screen.chooseProvider(provider));
          },
      .signOut = [&screen] { platform::spawn(screen.signOutFromCloud()); },
      .connectDrive = [&screen] { platform::spawn(screen.connectDrive()); },
      .disconnectDrive = [&screen] { platform::spawn(screen.disconnectDrive()); },
      .syncNow = [&screen] { platform::spawn(screen.syncNow()); },
      .retryNow = [&screen] { screen.retryNow(); },
      .dismissBanner = [&screen] { screen.dismissBanner(); }});
  if (loginCard) {
    // The login card may keep the callback longer than the page lives, so the token is checked
    // before the controller is touched.
    platform::WeakLivenessToken alive = context.liveness();
    loginCard(view_->loginCardSlot(), context, sync, [alive, &screen] {
      if (alive.alive()) screen.afterCloudLogin();
    });
  }
  watching_ = screen.state().addListener([this] { view_->render(controller_->snapshot()); });
  view_->show_all();
  // Drawn directly once, so the page has its content without waiting for a change of state.
  view_->render(screen.snapshot());
}

// The listener goes first, so changes of state during the controller's own dispose() no longer
// redraw the view.
void SyncSettingsPage::dispose() {
  watching_ = {};
  controller_->dispose();
}

}  // namespace brimlode::cloud::views
