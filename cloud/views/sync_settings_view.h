#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "cloud/sync_service.h"
#include "cloud/sync_settings_screen.h"
#include "core/service/vault_service.h"
#include "platform/async/timers.h"
#include "platform/subscription.h"
#include "shell/screen_context.h"
#include "shell/views/widget_screen.h"

namespace brimlode::cloud::views {

// What the sync page asks of its controller.
struct SyncSettingsActions {
  std::function<void()> close;
  std::function<void(core::SyncProvider)> chooseProvider;
  std::function<void()> signOut;
  std::function<void()> connectDrive;
  std::function<void()> disconnectDrive;
  std::function<void()> syncNow;
  std::function<void()> retryNow;
  std::function<void()> dismissBanner;
};

// Fills the slot of the own cloud's login card, once, when the page is made. The account
// screens put their card into `slot` (keeping a copy of the page's context); `afterLogin` is the
// page's own step after a sign-in or a
// registration. The page shows the slot while the own cloud is chosen and not signed in.
using CloudLoginCardHook = std::function<void(Gtk::Box& slot, const shell::ScreenContext& page,
                                              SyncService& sync, std::function<void()> afterLogin)>;

// The page "Synchronisation" drawn from the controller's snapshot: "SYNC-ANBIETER" with the
// provider tiles, the provider's section, the status card, the migration notice and the error
// banner. The tiles stay and follow the choice; every other part is made again when what it
// shows changes.
class SyncSettingsView final : public Gtk::Box {
 public:
  explicit SyncSettingsView(SyncSettingsActions actions);
  void render(const SyncSettingsSnapshot& snapshot);
  Gtk::Box& loginCardSlot() { return loginCardSlot_; }

 private:
  struct TileRow {
    core::SyncProvider provider;
    Gtk::Button* button;
    Gtk::Image* check;
  };
  void renderTiles(const std::vector<SyncProviderTile>& tiles);
  Gtk::Widget* buildTile(const SyncProviderTile& tile);
  void renderSection(const SyncProviderSection& section);
  void renderStatus(const SyncStatusView& status);
  void renderMigration(const std::optional<double>& migration);
  void renderBanner(const std::optional<SyncErrorBannerView>& banner);

  SyncSettingsActions actions_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Box tilesBox_{Gtk::ORIENTATION_VERTICAL, 8};
  std::vector<TileRow> tiles_;
  Gtk::Box section_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box loginCardSlot_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box status_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box migration_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box banner_{Gtk::ORIENTATION_VERTICAL, 0};
  std::optional<SyncSettingsSnapshot> shown_;
};

// The route "/sync": the controller over the app's sync and vault services and its view.
class SyncSettingsPage final : public shell::views::WidgetScreen {
 public:
  SyncSettingsPage(shell::ScreenContext context, SyncService& sync, core::VaultService& vault,
                   platform::Timers& timers, const CloudLoginCardHook& loginCard,
                   std::chrono::milliseconds syncTimeLimit = SyncSettingsScreen::kSyncTimeLimit);
  std::string typeName() const override { return "SyncSettingsScreen"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *view_; }
  SyncSettingsScreen& controller() { return *controller_; }

 private:
  std::unique_ptr<SyncSettingsScreen> controller_;
  SyncSettingsView* view_;
  platform::Subscription watching_;
};

}  // namespace brimlode::cloud::views
