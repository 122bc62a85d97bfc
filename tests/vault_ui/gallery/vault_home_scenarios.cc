// The vault home: one vault, three vaults (one open beside the current one and shown, one
// locked), an empty vault, and a search that finds nothing.
#include <chrono>
#include <memory>
#include <string>

#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/vault_ui/gallery/vault_stage.h"
#include "tests/vault_ui/home_list_fixture.h"
#include "vault_ui/views/vault_home_view.h"

namespace brimlode::vault_ui::views::gallery {
namespace {

using namespace std::chrono_literals;
using brimlode::testing::runUntilComplete;

// The gallery's themes carry the vault screens' rules, as start-up's do.
[[maybe_unused]] const bool cssAdded = [] {
  shell::addThemeCssExtension(vaultScreenCss);
  return true;
}();

// Here "empty" means one vault without entries, not a missing vault. The stage creates "Privat" in
// all three cases.
enum class Vaults { one, three, empty };

// The base class first creates and fills "Privat". The other vaults follow, and the view is built
// last, so it meets the final set of vaults when it opens.
struct HomeStage : VaultStage {
  HomeStage(Gtk::Window& window, Vaults vaults)
      : VaultStage(window, vaults == Vaults::empty ? std::vector<core::VaultEntry>{}
                                                   : brimlode::testing::homeListEntries()) {
    if (vaults == Vaults::three) addOtherVaults();
    home = show<VaultHomeView>([this](shell::ScreenContext& context) {
      return std::make_unique<VaultHomeView>(context, service, clock);
    });
  }

  // Both vaults are added through the service, which opens a session for each, and are then
  // altered behind its back: "Arbeit" gains an entry and "Familie" loses its session. The ids come
  // from the returned metadata, as the service assigns them.
  void addOtherVaults() {
    core::VaultMeta arbeit = runUntilComplete(service.addVault("Arbeit", false, firmVaults));
    core::VaultMeta familie = runUntilComplete(service.addVault("Familie", false, firmVaults));
    core::VaultServiceInternals internals(service);
    // The entry goes only into the open session's data in memory. The result of find() is used
    // unchecked, which relies on addVault having just opened that session.
    internals.unlockedSessions().find(arbeit.id)->vaultData.entries.push_back(core::VaultEntry{
        .id = "b1", .title = "Mail", .username = "max@arbeit.de", .password = "geteilt"});
    // Familie stays locked: its background session goes.
    internals.unlockedSessions().take(familie.id)->keys.wipe();
    // Neither edit above went through the service, so listeners have to be told by hand.
    internals.notifyDataChanged();
    service.setVaultShown(arbeit.id, true);
  }

  // The typed query reaches the list 300 ms later.
  void search(const std::string& text) {
    home->filterBar().searchField().set_text(text);
    // Advancing the virtual clock by exactly the delay lets the query through without real
    // waiting. A shorter step would leave the list unfiltered.
    clock.advanceBy(300ms);
  }

  // A plain pointer to a view that the shell owns, set at the end of the constructor.
  VaultHomeView* home = nullptr;
};

// An empty query skips the search altogether, so those scenes show the list as first built. The
// drain comes after the search, so the filtered list is complete in the picture.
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
// The only scene that adds the other vaults, and so the only one with entries from two vaults to
// show.
const GalleryRegistration threeVaults{
    {"vault-home-three-vaults", 480, 720,
     [](Gtk::Window& window) { return homeScene(window, Vaults::three); }}};
const GalleryRegistration emptyVault{{"vault-home-empty", 480, 720, [](Gtk::Window& window) {
                                        return homeScene(window, Vaults::empty);
                                      }}};
// Uses the filled vault, so the empty list comes from the search and not from missing entries.
// "xyz" must therefore match nothing in homeListEntries().
const GalleryRegistration filteredEmpty{
    {"vault-home-filtered-empty", 480, 720,
     [](Gtk::Window& window) { return homeScene(window, Vaults::one, "xyz"); }}};

}  // namespace
}  // namespace brimlode::vault_ui::views::gallery
