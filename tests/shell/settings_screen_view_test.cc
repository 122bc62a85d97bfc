/*
 * Drives the settings page through its real GTK widgets: the tests click rows or flip switches,
 * let the main context run, and compare the result with what the vault, the preferences or the
 * crash reporting then hold. SetUp shows the page before it unlocks the vault, so the page has to
 * follow a vault that opens beneath it. Work that outlasts a drain, such as saving a picked
 * option, needs a wait on a visible condition instead.
 */
#include <gtest/gtest.h>
#include <gtkmm/aboutdialog.h>
#include <gtkmm/window.h>

#include <memory>

#include "shell/views/settings_picker_sheet.h"
#include "shell/views/settings_screen_view.h"
#include "tests/shell/services_window_fixture.h"
#include "tests/shell/view_test_support.h"

namespace brimlode::shell::views {
namespace {

using brimlode::testing::drainMainContext;
using brimlode::testing::runUntilComplete;
using Place = SettingsRowPlace;

// The settings page on a window of the test display, over an unlocked vault.
class SettingsScreenViewTest : public brimlode::testing::ServicesWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ready) << "no X display";
    createLockedVault();
    view_ = showPage<SettingsScreenView>(480, 900, [](ScreenContext& context) {
      return std::make_unique<SettingsScreenView>(
          context, SettingsScreenOptions{.webHost = "web.example.test"});
    });
    runUntilComplete(vault_.unlockWithPassword(
        platform::SecretBytes::fromText(brimlode::testing::kMasterPassword)));
    drainMainContext();
  }
  // The place must be a row whose widget is a button, as the cast result is used directly.
  void click(Place place) {
    dynamic_cast<Gtk::Button*>(view_->rowWidget(place))->clicked();
    drainMainContext();
  }
  // Null as soon as another kind of screen is on top, which is how the test sees that the sheet
  // has closed.
  SettingsPickerSheet* sheet() {
    return dynamic_cast<SettingsPickerSheet*>(shell_->navigator().top()->screen());
  }

  SettingsScreenView* view_ = nullptr;
};

TEST_F(SettingsScreenViewTest, ThePickerSheetChangesTheRowAndCloses) {
  EXPECT_EQ(view_->rowSubtitle(Place::autoLock)->get_text(), "Nach 5 Minuten Inaktivität");
  click(Place::autoLock);
  ASSERT_NE(sheet(), nullptr);
  sheet()->option(0).clicked();
  // The save runs on a worker; the sheet closes once it has ended.
  brimlode::testing::iterateMainContextWhile([&] { return sheet() != nullptr; });
  drainMainContext();
  EXPECT_EQ(view_->rowSubtitle(Place::autoLock)->get_text(), "Nach 1 Minuten Inaktivität");
  // The stored value is compared too, so a row that merely redrew its text would not pass.
  EXPECT_EQ(vault_.vaultData()->settings.autoLockMinutes, 1);
}

TEST_F(SettingsScreenViewTest, SwitchesFollowTheControllerAndLockingLeavesThePage) {
  Gtk::Switch& desktop = *view_->rowSwitch(Place::startMinimized);
  EXPECT_TRUE(desktop.get_sensitive());
  desktop.set_active(true);
  drainMainContext();
  EXPECT_EQ(preferences_.getBool(kStartMinimizedToTrayKey), true);

  Gtk::Switch& crash = *view_->rowSwitch(Place::crashReports);
  EXPECT_TRUE(crash.get_active());
  crash.set_active(false);
  drainMainContext();
  EXPECT_FALSE(crashReporting_.enabled());
  EXPECT_FALSE(crash.get_active());

  EXPECT_FALSE(view_->warningCard().get_visible());
  EXPECT_FALSE(view_->statusLine().get_visible());
  click(Place::lockVault);
  EXPECT_EQ(vault_.state(), core::VaultState::locked);
}

TEST_F(SettingsScreenViewTest, AboutOpensTheDialogWithTheVersion) {
  click(Place::about);
  auto* about = dynamic_cast<Gtk::AboutDialog*>(view_->aboutDialog());
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->get_program_name(), "Brimlode");
  // Compared with the controller's own version, so a new release needs no change here.
  EXPECT_EQ(about->get_version(), view_->controller().state().appVersion);
  EXPECT_EQ(about->get_comments(), kAboutText);
  EXPECT_TRUE(about->get_visible());
}

}  // namespace
}  // namespace brimlode::shell::views
