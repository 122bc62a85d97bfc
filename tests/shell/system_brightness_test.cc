/*
 * Checks where the system's brightness comes from, first without a desktop portal and then with a
 * fake one on the bus. The fallback part reads the toolkit's theme settings directly, while the
 * portal part goes the whole way from the portal's signal through the effective theme and the
 * style provider to a pixel of a window. Both parts share the default screen and its settings, so
 * the first leaves them neutral for the second.
 */
#include "shell/views/system_brightness.h"

#include <gtest/gtest.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <optional>

#include "shell/effective_theme.h"
#include "shell/theme_settings.h"
#include "shell/views/theme_provider.h"
#include "tests/fakes/fake_desktop_portal.h"
#include "tests/shell/view_test_support.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"

namespace brimlode::shell::views {
namespace {

using brimlode::testing::runUntilComplete;

// The only test that puts a portal on the test session's bus, so that no other test meets it.
TEST(SystemBrightnessTest, SystemModeFollowsThePortalElseTheToolkitSettings) {
  ASSERT_TRUE(testing::initGtk()) << "no X display";
  auto screen = Gdk::Screen::get_default();
  auto settings = Gtk::Settings::get_for_screen(screen);
  {
    SCOPED_TRACE("no portal on the bus");
    std::unique_ptr<PlatformBrightness> fallback = runUntilComplete(systemBrightness(screen));
    int changes = 0;
    auto subscription = fallback->addListener([&] { ++changes; });
    EXPECT_EQ(fallback->brightness(), std::nullopt);
    // A dark theme name and the dark preference each suffice for dark; neither means no
    // preference, not light. Both are put back, since the settings belong to the screen and
    // outlast this block.
    settings->property_gtk_theme_name() = "Adwaita-dark";
    EXPECT_EQ(fallback->brightness(), Brightness::dark);
    settings->property_gtk_theme_name() = "Adwaita";
    settings->property_gtk_application_prefer_dark_theme() = true;
    EXPECT_EQ(fallback->brightness(), Brightness::dark);
    settings->property_gtk_application_prefer_dark_theme() = false;
    EXPECT_EQ(fallback->brightness(), std::nullopt);
    // One notification for each of the four property changes above.
    EXPECT_EQ(changes, 4);
  }

  brimlode::testing::TempHome home;
  platform::Preferences preferences(home.dataHome() / "preferences.json");
  ThemeSettings themeSettings(preferences);
  themeSettings.setMode(core::ThemeModeOption::system);
  // Scheme 1 stands for dark and 2 for light, each with the page background expected from it.
  for (auto [scheme, expected] : {std::pair{1u, "#0A0A0A"}, std::pair{2u, "#F5F5F5"}}) {
    SCOPED_TRACE(scheme);
    // Has to be on the bus before systemBrightness looks for it, or the fallback would be chosen.
    brimlode::testing::FakeDesktopPortal portal(scheme);
    std::unique_ptr<PlatformBrightness> brightness = runUntilComplete(systemBrightness(screen));
    EffectiveTheme theme(themeSettings, *brightness);
    ThemeProvider provider(theme, screen);
    Gtk::Window window;
    window.set_default_size(160, 100);

    EXPECT_EQ(testing::pixelColour(testing::snapshot(window), 5, 5), expected);

    // Flips to the opposite scheme while the window exists: from 1 to 2 the pixel turns from
    // #0A0A0A to #F5F5F5. The change arrives over the bus, so the main loop has to run before the
    // next snapshot.
    portal.setColorScheme(scheme == 1 ? 2 : 1);
    brimlode::testing::drainMainContext();
    EXPECT_EQ(testing::pixelColour(testing::snapshot(window), 5, 5),
              scheme == 1 ? "#F5F5F5" : "#0A0A0A");
    portal.setColorScheme(0);  // no preference: the light theme
    brimlode::testing::drainMainContext();
    EXPECT_EQ(brightness->brightness(), std::nullopt);
    EXPECT_EQ(testing::pixelColour(testing::snapshot(window), 5, 5), "#F5F5F5");
  }
}

}  // namespace
}  // namespace brimlode::shell::views
