// The settings page over an unlocked vault, each of its pickers and the about dialog.
#include <gtkmm/bin.h>
#include <gtkmm/button.h>

#include <memory>
#include <vector>

#include "shell/views/about_dialog.h"
#include "shell/views/settings_picker_sheet.h"
#include "shell/views/settings_screen_view.h"
#include "shell/views/window_shell.h"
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
          context, SettingsScreenOptions{.webHost = "www.example.test", .packageInfo = [] {
                                           return platform::PackageInfo{"1.4.2", "31"};
                                         }});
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

const GalleryRegistration page{{"settings", 480, 1060, settingsScene}};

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

}  // namespace
}  // namespace brimlode::shell::views::gallery
