// The manage-vaults sheet (three vaults, one of them locked after a failed background unlock; and
// an empty registry), its create and delete dialogs, and the categories dialog.
#include <gtkmm/label.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "core/storage/vault_registry_changes.h"
#include "core/storage/vault_storage.h"
#include "shell/views/window_shell.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/core/support/vault_service_internals.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/shell/unlock_screen_fixture.h"
#include "tests/support/main_loop.h"
#include "vault_ui/views/categories_dialog.h"
#include "vault_ui/views/manage_vaults_css.h"
#include "vault_ui/views/manage_vaults_sheet_view.h"

namespace brimlode::vault_ui::views::gallery {
namespace {

using brimlode::testing::drainMainContext;
using brimlode::testing::runUntilComplete;
using shell::views::gallery::GalleryRegistration;
using shell::views::gallery::GalleryScene;

// The bool exists only so that the lambda runs during static initialization, which adds the
// sheet's rules before any scene is built.
[[maybe_unused]] const bool cssAdded = [] {
  shell::addThemeCssExtension(manageVaultsCss);
  return true;
}();

// The root's services with "Privat" unlocked and, unless empty, "Arbeit" open beside it and
// "Familie" locked; a settings-like page under the sheet. Like the other stages it starts and
// ends with an empty vault folder.
struct ManageStage {
  // Real service calls build the open vaults, while the locked one is put together by hand from a
  // registry entry and a planted error. The page is pushed last, over a vault state that no longer
  // changes.
  explicit ManageStage(Gtk::Window& window, bool empty = false)
      : shell(window, routes, services.clock_, nullptr, &services.services_) {
    // Folders left by an earlier stage must go before initialize(), or the service would start
    // from them.
    std::filesystem::remove_all(core::vaultDirectory());
    core::VaultService& vault = services.vault_;
    runUntilComplete(vault.initialize());
    if (!empty) {
      runUntilComplete(
          vault.createVault(platform::SecretBytes::fromText(brimlode::testing::kMasterPassword)));
      // The first vault is created under the id "default", which is why the rename addresses it
      // that way.
      runUntilComplete(vault.renameVault("default", "Privat"));
      runUntilComplete(vault.addVault("Arbeit", false, firmVaults));
      // This writes a registry entry without going through the service, so no session is opened
      // for "Familie" and it stays locked. The service learns of the entry only through
      // reloadRegistry() below.
      core::VaultMeta familie = runUntilComplete(core::addVaultRegistryEntry("Familie"));
      core::VaultServiceInternals internals(vault);
      runUntilComplete(internals.reloadRegistry());
      // No unlock is attempted. The message is placed under the vault's id as if one had failed,
      // and because this bypasses the service, the change has to be announced by hand on the next
      // line.
      internals.backgroundUnlockErrors()[familie.id] = "Falsches Master-Passwort.";
      internals.notifyDataChanged();
    }
    // The builder keeps the address of the page's context, which the sheet and the categories
    // dialog are later opened from. The returned task is stored so that it lasts as long as the
    // stage.
    page.emplace(
        shell.navigator().push(shell::RouteKind::page, {}, [this](shell::ScreenContext& context) {
          pageContext = &context;
          return std::make_unique<shell::views::PlainWidgetScreen>(
              "SettingsScreen", [] { return Gtk::make_managed<Gtk::Label>("Einstellungen"); });
        }));
    drainMainContext();
  }
  // The body runs before the members are destroyed, so the folder is removed while the service
  // still exists.
  ~ManageStage() { std::filesystem::remove_all(core::vaultDirectory()); }

  Gtk::Widget& topWidget() {
    return dynamic_cast<shell::views::WidgetScreen*>(shell.navigator().top()->screen())->widget();
  }

  // The declaration order counts: the shell is constructed from the services and the routes, so
  // both must stand above it. Destruction runs backwards, so the page's task goes first, then the
  // shell, and the services last.
  brimlode::testing::UnlockScreenServices services;
  brimlode::testing::FakeFirmVaultCreator firmVaults;
  shell::RouteTable routes;
  shell::views::WindowShell shell;
  std::optional<platform::Task<shell::Navigator::Result>> page;
  // Null until the page's builder has run, and valid only while that page stays on the navigator.
  shell::ScreenContext* pageContext = nullptr;
};

// The drain gives the sheet time to reach the top of the navigator before it is looked up. The
// cast to a reference throws std::bad_cast if another screen is there, so a failed opening ends
// the scene at once.
ManageVaultsSheetView& openSheet(ManageStage& stage) {
  openManageVaultsSheet(*stage.pageContext);
  drainMainContext();
  return dynamic_cast<ManageVaultsSheetView&>(*stage.shell.navigator().top()->screen());
}

GalleryScene sheetScene(Gtk::Window& window, bool empty) {
  auto stage = std::make_shared<ManageStage>(window, empty);
  ManageVaultsSheetView& sheet = openSheet(*stage);
  return {nullptr, &sheet.addButton(), stage};
}

// The sheet with one of its dialogs over it, opened as a user would.
GalleryScene dialogScene(Gtk::Window& window, bool deleting) {
  auto stage = std::make_shared<ManageStage>(window);
  ManageVaultsSheetView& sheet = openSheet(*stage);
  if (deleting) {
    // Index 1 is the second vault's menu. The popover offers no named access to its items, so its
    // container is searched instead.
    Gtk::Widget* menu = sheet.menuButton(1).get_popover()->get_child();
    for (Gtk::Widget* item : dynamic_cast<Gtk::Container*>(menu)->get_children()) {
      auto* button = dynamic_cast<Gtk::Button*>(item);
      // The item is found by its visible text. If the label changes, nothing is clicked and the
      // picture silently shows the sheet without a dialog.
      if (button != nullptr && button->get_label() == "Löschen") button->clicked();
    }
  } else {
    sheet.addButton().clicked();
  }
  drainMainContext();
  return {nullptr, nullptr, stage};
}

GalleryScene categoriesScene(Gtk::Window& window) {
  auto stage = std::make_shared<ManageStage>(window);
  // The dialog opens straight from the page, without the sheet between them. Its callback is empty
  // because nothing in this scene reacts to it.
  openCategoriesDialog(*stage->pageContext, [] {});
  drainMainContext();
  auto& dialog = dynamic_cast<CategoriesDialogView&>(*stage->shell.navigator().top()->screen());
  return {nullptr, &dialog.input(), stage};
}

const GalleryRegistration sheet{{"manage-vaults-sheet", 480, 720,
                                 [](Gtk::Window& window) { return sheetScene(window, false); }}};
// Here the service is initialized but no vault is created, so the sheet has an empty registry to
// show. The add button exists in this state too and takes the focus.
const GalleryRegistration empty{{"manage-vaults-empty", 480, 720,
                                 [](Gtk::Window& window) { return sheetScene(window, true); }}};
const GalleryRegistration create{{"manage-vaults-create", 480, 720,
                                  [](Gtk::Window& window) { return dialogScene(window, false); }}};
const GalleryRegistration remove{{"manage-vaults-delete", 480, 720,
                                  [](Gtk::Window& window) { return dialogScene(window, true); }}};
// This function already takes just the window, so it needs no lambda to fix further arguments.
const GalleryRegistration categories{{"categories-dialog", 480, 720, categoriesScene}};

}  // namespace
}  // namespace brimlode::vault_ui::views::gallery
