// The vault home: one vault, three vaults (one open beside the current one and shown, one
// locked), an empty vault, and a search that finds nothing.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/storage/vault_storage.h"
#include "platform/clock.h"
#include "shell/views/window_shell.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/core/support/vault_service_fixture.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/support/main_loop.h"
#include "tests/vault_ui/home_list_fixture.h"
#include "vault_ui/views/vault_home_view.h"
#include "vault_ui/views/vault_screen_css.h"

namespace brimlode::vault_ui::views {
namespace {

using namespace std::chrono_literals;
using brimlode::testing::runUntilComplete;

// The gallery's themes carry the vault screens' rules, as start-up's do.
[[maybe_unused]] const bool cssAdded = [] {
  shell::addThemeCssExtension(vaultScreenCss);
  return true;
}();

enum class Vaults { one, three, empty };

// A vault service in a home of its own with the home list's entries, and the window's shell
// with the home page.
struct HomeStage : brimlode::testing::VaultServiceNeighbours {
  HomeStage(Gtk::Window& window, Vaults vaults) : shell(window, routes, clock_, nullptr) {
    platform::setCurrentClock(&clock_);
    // The toolkit keeps the first home's folders for the whole run: each stage starts afresh.
    std::filesystem::remove_all(core::vaultDirectory());
    runUntilComplete(
        service.createVault(platform::SecretBytes::fromText(brimlode::testing::kFirstPassword)));
    runUntilComplete(service.renameVault("default", "Privat"));
    std::vector<core::VaultEntry> entries = vaults == Vaults::empty
                                                ? std::vector<core::VaultEntry>{}
                                                : brimlode::testing::homeListEntries();
    runUntilComplete(
        service.changeVault([&entries](core::VaultData& data) { data.entries = entries; }));
    if (vaults == Vaults::three) addOtherVaults();
    page.emplace(
        shell.navigator().push(shell::RouteKind::page, {}, [this](shell::ScreenContext& context) {
          auto view = std::make_unique<VaultHomeView>(context, service, clock_);
          home = view.get();
          return view;
        }));
  }
  ~HomeStage() {
    platform::setCurrentClock(nullptr);
    std::filesystem::remove_all(core::vaultDirectory());
  }

  void addOtherVaults() {
    core::VaultMeta arbeit = runUntilComplete(service.addVault("Arbeit", false, firmVaults));
    core::VaultMeta familie = runUntilComplete(service.addVault("Familie", false, firmVaults));
    core::VaultServiceInternals internals(service);
    internals.unlockedSessions().find(arbeit.id)->vaultData.entries.push_back(core::VaultEntry{
        .id = "b1", .title = "Mail", .username = "max@arbeit.de", .password = "geteilt"});
    // Familie stays locked: its background session goes.
    internals.unlockedSessions().take(familie.id)->keys.wipe();
    internals.notifyDataChanged();
    service.setVaultShown(arbeit.id, true);
  }

  // The typed query reaches the list 300 ms later.
  void search(const std::string& text) {
    home->filterBar().searchField().set_text(text);
    clock_.advanceBy(300ms);
  }

  core::VaultService service{dependencies()};
  brimlode::testing::FakeFirmVaultCreator firmVaults;
  shell::RouteTable routes;
  shell::views::WindowShell shell;
  std::optional<platform::Task<shell::Navigator::Result>> page;
  VaultHomeView* home = nullptr;
};

shell::views::gallery::GalleryScene homeScene(Gtk::Window& window, Vaults vaults,
                                              const std::string& query = "") {
  auto stage = std::make_shared<HomeStage>(window, vaults);
  if (!query.empty()) stage->search(query);
  brimlode::testing::drainMainContext();
  return {nullptr, &stage->home->filterBar().searchField(), stage};
}

using shell::views::gallery::GalleryRegistration;
const GalleryRegistration oneVault{{"vault-home-one-vault", 480, 720, [](Gtk::Window& window) {
                                      return homeScene(window, Vaults::one);
                                    }}};
const GalleryRegistration threeVaults{
    {"vault-home-three-vaults", 480, 720,
     [](Gtk::Window& window) { return homeScene(window, Vaults::three); }}};
const GalleryRegistration emptyVault{{"vault-home-empty", 480, 720, [](Gtk::Window& window) {
                                        return homeScene(window, Vaults::empty);
                                      }}};
const GalleryRegistration filteredEmpty{
    {"vault-home-filtered-empty", 480, 720,
     [](Gtk::Window& window) { return homeScene(window, Vaults::one, "xyz"); }}};

}  // namespace
}  // namespace brimlode::vault_ui::views
