#pragma once

#include <gtkmm/window.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/records/vault_entry.h"
#include "core/storage/vault_storage.h"
#include "platform/clock.h"
#include "shell/views/window_shell.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/core/support/vault_service_fixture.h"
#include "tests/support/main_loop.h"
#include "vault_ui/views/vault_screen_css.h"

namespace brimlode::vault_ui::views::gallery {

// A vault service in a home of its own, its vault "Privat" unlocked with the given entries, and
// the window's shell to show a vault screen in. The toolkit keeps the first home's folders for
// the whole run, so each stage starts and ends with an empty vault folder.
struct VaultStage : brimlode::testing::VaultServiceNeighbours {
  VaultStage(Gtk::Window& window, const std::vector<core::VaultEntry>& entries,
             int64_t startMicros = brimlode::testing::VirtualClock::kDefaultStartMicros)
      : clock(startMicros), shell(window, routes, clock, nullptr) {
    platform::setCurrentClock(&clock);
    std::filesystem::remove_all(core::vaultDirectory());
    brimlode::testing::runUntilComplete(
        service.createVault(platform::SecretBytes::fromText(brimlode::testing::kFirstPassword)));
    brimlode::testing::runUntilComplete(service.renameVault("default", "Privat"));
    brimlode::testing::runUntilComplete(
        service.changeVault([&entries](core::VaultData& data) { data.entries = entries; }));
  }
  ~VaultStage() {
    platform::setCurrentClock(nullptr);
    std::filesystem::remove_all(core::vaultDirectory());
  }

  template <typename View>
  View* show(std::function<std::unique_ptr<View>(shell::ScreenContext&)> build) {
    View* shown = nullptr;
    page.emplace(
        shell.navigator().push(shell::RouteKind::page, {}, [&](shell::ScreenContext& context) {
          std::unique_ptr<View> view = build(context);
          shown = view.get();
          return view;
        }));
    return shown;
  }

  // The screens' clock: codes and rings count on it.
  brimlode::testing::VirtualClock clock;
  core::VaultService service{dependencies()};
  brimlode::testing::FakeFirmVaultCreator firmVaults;
  shell::RouteTable routes;
  shell::views::WindowShell shell;
  std::optional<platform::Task<shell::Navigator::Result>> page;
};

}  // namespace brimlode::vault_ui::views::gallery
