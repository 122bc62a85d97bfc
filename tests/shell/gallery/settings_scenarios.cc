// The settings page over an unlocked vault, each of its pickers, the about dialog, the recovery
// card in its three forms, its password prompt and the change of the master password.
#include <gtkmm/bin.h>
#include <gtkmm/button.h>

#include <memory>
#include <vector>

#include "shell/settings_emergency_rows.h"
#include "shell/settings_update_rows.h"
#include "shell/settings_vault_rows.h"
#include "shell/views/about_dialog.h"
#include "shell/views/bridge_status_dialog.h"
#include "shell/views/change_master_password_dialog.h"
#include "shell/views/password_field.h"
#include "shell/views/recovery_code_card_view.h"
#include "shell/views/settings_picker_sheet.h"
#include "shell/views/settings_screen_view.h"
#include "shell/views/window_shell.h"
#include "tests/fakes/fake_bridge_status.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/shell/unlock_screen_fixture.h"

namespace brimlode::shell::views::gallery {
namespace {

// The services over the vault of the unlock screen's scenarios when they ran first: the toolkit
// keeps the documents folder of the first temporary home for the whole process.
brimlode::testing::UnlockScreenServices& settingsServices() {
  static brimlode::testing::UnlockScreenServices services;
  static const bool made = [] {
    brimlode::testing::runUntilComplete(services.vault_.initialize());
    if (services.vault_.state() == core::VaultState::uninitialized) services.createLockedVault();
    return true;
  }();
  (void)made;
  return services;
}

// The vault screens', the emergency pages' and the updater's rows; the shots open none of their
// dialogs and start no check.
std::vector<SettingsRowRegistration> subsystemRows() {
  std::vector<SettingsRowRegistration> rows =
      settingsVaultRows({.manageVaults = [](ScreenContext&) {},
                         .manageCategories = [](ScreenContext&, std::function<void()>) {}});
  std::vector<SettingsRowRegistration> emergency = settingsEmergencyRows(
      {.openContacts = [](ScreenContext&) {}, .openInvitations = [](ScreenContext&) {}});
  rows.insert(rows.end(), emergency.begin(), emergency.end());
  rows.push_back(
      settingsUpdateRows([](const ScreenContext&) -> platform::Task<void> { co_return; }));
  return rows;
}

// A window with its shell and the settings page over the unlocked vault.
struct SettingsStage {
  explicit SettingsStage(Gtk::Window& window)
      : services(settingsServices()),
        shell(window, routes, services.clock_, nullptr, &services.services_) {
    if (!services.vault_.isUnlocked()) {
      brimlode::testing::runUntilComplete(services.vault_.unlockWithPassword(
          platform::SecretBytes::fromText(brimlode::testing::kMasterPassword)));
    }
    pages.emplace_back(shell.navigator().push(RouteKind::page, {}, [this](ScreenContext& context) {
      auto view = std::make_unique<SettingsScreenView>(
          context, SettingsScreenOptions{.webHost = "www.example.test",
                                         .packageInfo =
                                             [] {
                                               return platform::PackageInfo{"1.4.2", "31"};
                                             },
                                         .registrations = subsystemRows()});
      page = view.get();
      return view;
    }));
    brimlode::testing::drainMainContext();
  }

  brimlode::testing::UnlockScreenServices& services;
  RouteTable routes;
  WindowShell shell;
  std::vector<platform::Task<Navigator::Result>> pages;
  SettingsScreenView* page = nullptr;
};

GalleryScene settingsScene(Gtk::Window& window) {
  auto stage = std::make_shared<SettingsStage>(window);
  return {nullptr, stage->page->rowWidget(SettingsRowPlace::autoLock), stage};
}

// The page under a picker that `open` chooses; its first option has the focus.
template <typename Open>
GalleryScene pickerScene(Gtk::Window& window, Open open) {
  auto stage = std::make_shared<SettingsStage>(window);
  SettingsScreen& controller = stage->page->controller();
  controller.openPicker(open(controller));
  brimlode::testing::drainMainContext();
  auto* sheet = dynamic_cast<SettingsPickerSheet*>(stage->shell.navigator().top()->screen());
  return {nullptr, &sheet->option(0), stage};
}

const GalleryRegistration page{{"settings", 480, 1710, settingsScene}};

const GalleryRegistration autoLock{
    {"settings-autolock-picker", 480, 720, [](Gtk::Window& window) {
       return pickerScene(window, [](SettingsScreen& page) { return page.autoLockPicker(); });
     }}};

const GalleryRegistration clipboard{
    {"settings-clipboard-picker", 480, 720, [](Gtk::Window& window) {
       return pickerScene(window, [](SettingsScreen& page) { return page.clipboardPicker(); });
     }}};

const GalleryRegistration appearance{
    {"settings-appearance-picker", 480, 720, [](Gtk::Window& window) {
       return pickerScene(window, [](SettingsScreen& page) { return page.appearancePicker(); });
     }}};

const GalleryRegistration exportFormats{
    {"settings-export-sheet", 480, 720, [](Gtk::Window& window) {
       return pickerScene(window, [](SettingsScreen&) { return exportFormatPicker({}, {}); });
     }}};

// The last button below `widget` (the dialog's "Schließen").
Gtk::Widget* lastButton(Gtk::Widget& widget) {
  Gtk::Widget* found = dynamic_cast<Gtk::Button*>(&widget);
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Widget* inner = lastButton(*child)) found = inner;
    }
  }
  return found;
}

// The about dialog's content in the gallery's window, its close button focused.
GalleryScene aboutScene(Gtk::Window&) {
  auto dialog = std::make_unique<AboutDialogContent>("1.4.2");
  auto* bin = static_cast<Gtk::Bin*>(dialog.get());
  Gtk::Widget* content = bin->get_child();
  // Kept by this reference once it has left the dialog.
  content->reference();
  bin->remove();
  auto held = std::shared_ptr<Gtk::Window>(std::move(dialog));
  return {content, lastButton(*content), held};
}

const GalleryRegistration about{{"settings-about", 420, 480, aboutScene}};

// The bridge without its browser registration: the help for a manual installation.
const GalleryRegistration bridgeDialog{
    {"settings-bridge-status", 480, 720, [](Gtk::Window& window) {
       auto stage = std::make_shared<SettingsStage>(window);
       auto bridge = std::make_shared<brimlode::testing::FakeBridgeStatus>();
       bridge->running = true;
       bridge->connections = 2;
       showBridgeStatusDialog(stage->page->controller(), *bridge);
       brimlode::testing::drainMainContext();
       auto* dialog = dynamic_cast<WidgetScreen*>(stage->shell.navigator().top()->screen());
       // The bridge goes last, after the page that shows it.
       auto held = std::make_shared<std::pair<std::shared_ptr<brimlode::testing::FakeBridgeStatus>,
                                              std::shared_ptr<SettingsStage>>>(bridge, stage);
       return GalleryScene{nullptr, lastButton(dialog->widget()), held};
     }}};

platform::SecretBytes masterPassword() {
  return platform::SecretBytes::fromText(brimlode::testing::kMasterPassword);
}

// Recovery as the scene needs it, whatever an earlier scene left.
void setRecovery(core::VaultService& vault, bool enabled) {
  brimlode::testing::runUntilComplete(vault.waitForBackgroundUnlock());
  if (vault.isRecoveryEnabled() == enabled) return;
  if (enabled) {
    (void)brimlode::testing::runUntilComplete(vault.enableRecoveryCode(masterPassword()));
  } else {
    brimlode::testing::runUntilComplete(vault.disableRecoveryCode(masterPassword()));
  }
}

template <typename Screen>
Screen* topScreen(SettingsStage& stage) {
  return dynamic_cast<Screen*>(stage.shell.navigator().top()->screen());
}

PasswordField* passwordFieldBelow(Gtk::Widget& root) {
  if (auto* field = dynamic_cast<PasswordField*>(&root)) return field;
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (PasswordField* field = passwordFieldBelow(*child)) return field;
    }
  }
  return nullptr;
}

// The recovery card over the page with recovery on or off.
std::pair<std::shared_ptr<SettingsStage>, RecoveryCodeCard*> recoveryCard(Gtk::Window& window,
                                                                          bool enabled) {
  auto stage = std::make_shared<SettingsStage>(window);
  setRecovery(stage->services.vault_, enabled);
  showRecoveryCodeCard(stage->page->controller().context(), stage->services.vault_);
  brimlode::testing::drainMainContext();
  return {stage, topScreen<RecoveryCodeCard>(*stage)};
}

const GalleryRegistration recoveryActive{
    {"settings-recovery-active", 480, 720, [](Gtk::Window& window) {
       auto [stage, card] = recoveryCard(window, true);
       return GalleryScene{nullptr, card->actionButton(RecoveryCodeAction::regenerate), stage};
     }}};

const GalleryRegistration recoveryPrompt{
    {"settings-recovery-prompt", 480, 720, [](Gtk::Window& window) {
       auto [stage, card] = recoveryCard(window, true);
       card->run(RecoveryCodeAction::regenerate);
       brimlode::testing::drainMainContext();
       auto* prompt = topScreen<WidgetScreen>(*stage);
       return GalleryScene{nullptr, &passwordFieldBelow(prompt->widget())->entry(), stage};
     }}};

// The words of a freshly made code, shown once.
const GalleryRegistration recoveryCode{
    {"settings-recovery-code", 480, 960, [](Gtk::Window& window) {
       auto [stage, card] = recoveryCard(window, true);
       card->run(RecoveryCodeAction::regenerate);
       brimlode::testing::drainMainContext();
       auto* prompt = topScreen<WidgetScreen>(*stage);
       PasswordField* field = passwordFieldBelow(prompt->widget());
       field->entry().set_text(brimlode::testing::kMasterPassword);
       field->entry().activate();
       brimlode::testing::iterateMainContextWhile([card = card] { return card->state().isBusy; });
       brimlode::testing::drainMainContext();
       return GalleryScene{nullptr, &card->closeButton(), stage};
     }}};

// Last: recovery is turned on by the scenes above in each theme.
const GalleryRegistration recoveryInactive{
    {"settings-recovery-inactive", 480, 720, [](Gtk::Window& window) {
       auto [stage, card] = recoveryCard(window, false);
       return GalleryScene{nullptr, card->actionButton(RecoveryCodeAction::enable), stage};
     }}};

// The change dialog after a press of "Ändern" with an empty current password and a new one
// that the policy refuses.
const GalleryRegistration changePassword{
    {"settings-change-master-password", 480, 720, [](Gtk::Window& window) {
       auto stage = std::make_shared<SettingsStage>(window);
       showChangeMasterPasswordDialog(stage->page->controller().context(), stage->services.vault_,
                                      stage->services.biometric_);
       brimlode::testing::drainMainContext();
       auto* dialog = topScreen<ChangeMasterPasswordDialog>(*stage);
       dialog->newField().entry().set_text("abcdefghijk1");
       dialog->confirmField().entry().set_text("abcdefghijk");
       dialog->changeButton().clicked();
       return GalleryScene{nullptr, &dialog->currentField().entry(), stage};
     }}};

}  // namespace
}  // namespace brimlode::shell::views::gallery
