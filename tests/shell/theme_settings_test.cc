/*
 * Follows the theme mode from the preferences file through the settings to the theme in force and
 * its style sheet. Tests prepare the file with one store and read it with another, so values have
 * to pass through the disk. Saving finishes on the main loop, which is why the tests drain it
 * before they look at the file or at reported errors. The last tests leave the settings aside and
 * check the style sheets built from the two palettes.
 */
#include "shell/theme_settings.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "platform/async/unhandled_exception.h"
#include "platform/brimlode_exception.h"
#include "shell/app_theme.h"
#include "shell/effective_theme.h"
#include "tests/fakes/fake_platform_brightness.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"

namespace brimlode::shell {
namespace {

using core::ThemeModeOption;
using testing::runUntilComplete;

// A file that cannot be opened gives an empty text. Binary mode keeps the bytes unchanged for the
// comparison.
std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ThemeSettingsTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const {
    return home_.dataHome() / "de.pellix.brimlode" / "preferences.json";
  }
  // Writes the store as an earlier run left it; the settings then read it through a fresh store.
  void storeEarlierRun(const std::function<void(platform::Preferences&)>& write) {
    // Ends with this function, so the test's own store opens the path after this one is gone.
    platform::Preferences earlier(file());
    write(earlier);
  }

  testing::TempHome home_;
};

// Without a stored text the key is absent from the file, which is not the same as an unknown
// value.
struct LoadCase {
  const char* name;
  std::optional<std::string> stored;
  ThemeModeOption expectedMode;
  int expectedNotifications;
};

TEST_F(ThemeSettingsTest, LoadReadsTheStoredModeAndNotifiesForEveryStoredText) {
  // Dark is the default, yet a stored "dark" still notifies once: the notification follows from
  // the presence of a text, not from a change of mode. An unknown text falls back to dark and
  // notifies as well.
  const LoadCase cases[] = {
      {"absent", std::nullopt, ThemeModeOption::dark, 0},
      {"dark", "dark", ThemeModeOption::dark, 1},
      {"light", "light", ThemeModeOption::light, 1},
      {"system", "system", ThemeModeOption::system, 1},
      {"bogus", "bogus", ThemeModeOption::dark, 1},
  };
  for (const LoadCase& row : cases) {
    SCOPED_TRACE(row.name);
    storeEarlierRun([&](platform::Preferences& earlier) {
      // The rows share one file, so the key is removed first and no row depends on what the one
      // before it stored.
      earlier.remove(kThemeModePreference);
      if (row.stored) earlier.setString(kThemeModePreference, *row.stored);
    });
    platform::Preferences preferences(file());
    ThemeSettings settings(preferences);
    int notifications = 0;
    auto subscription = settings.addListener([&] { ++notifications; });

    runUntilComplete(settings.load());

    EXPECT_EQ(settings.mode(), row.expectedMode);
    EXPECT_EQ(notifications, row.expectedNotifications);
  }
}

TEST_F(ThemeSettingsTest, AStoredValueOfAnotherTypeReachesTheCaller) {
  // The key exists but holds a number. Loading does not treat this like an unknown text: the error
  // passes to the caller and the mode keeps its default.
  storeEarlierRun([](platform::Preferences& earlier) { earlier.setInt(kThemeModePreference, 2); });
  platform::Preferences preferences(file());
  ThemeSettings settings(preferences);

  EXPECT_THROW(runUntilComplete(settings.load()), platform::TypeError);
  EXPECT_EQ(settings.mode(), ThemeModeOption::dark);
}

TEST_F(ThemeSettingsTest, SetModeStoresAndNotifiesOnlyAChange) {
  storeEarlierRun(
      [](platform::Preferences& earlier) { earlier.setString(kThemeModePreference, "dark"); });
  platform::Preferences preferences(file());
  ThemeSettings settings(preferences);
  runUntilComplete(settings.load());
  int notifications = 0;
  auto subscription = settings.addListener([&] { ++notifications; });
  // Taken after loading, so that an unneeded save of the same mode would have to leave its mark
  // after this point to be noticed.
  const std::string before = fileText(file());

  settings.setMode(ThemeModeOption::dark);
  testing::drainMainContext();
  EXPECT_EQ(notifications, 0);
  EXPECT_EQ(fileText(file()), before);

  settings.setMode(ThemeModeOption::light);
  testing::drainMainContext();
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(settings.mode(), ThemeModeOption::light);
  // A new store reads the value back from disk and not from the memory of the one that saved it.
  EXPECT_EQ(platform::Preferences(file()).getString(kThemeModePreference), "light");
}

TEST_F(ThemeSettingsTest, AFailedSaveKeepsTheNewModeAndReportsTheError) {
  // The store's folder is a plain file, so every write fails.
  std::filesystem::create_directories(home_.home() / "blocked");
  std::ofstream(home_.home() / "blocked" / "folder") << "not a folder";
  platform::Preferences preferences(home_.home() / "blocked" / "folder" / "preferences.json");
  ThemeSettings settings(preferences);
  int reported = 0;
  // The handler refers to a local counter and so has to be removed before the test ends. The drain
  // must come before the removal, because the failed save is reported from the main loop and not
  // thrown by setMode.
  platform::setUnhandledExceptionHandler([&](std::exception_ptr) { ++reported; });

  settings.setMode(ThemeModeOption::system);
  testing::drainMainContext();
  platform::setUnhandledExceptionHandler({});

  // The new mode holds for the running program even though it could not be stored.
  EXPECT_EQ(settings.mode(), ThemeModeOption::system);
  EXPECT_EQ(reported, 1);
}

TEST_F(ThemeSettingsTest, TheThemeInForceFollowsTheModeAndUnderSystemThePlatform) {
  platform::Preferences preferences(file());
  ThemeSettings settings(preferences);
  testing::FakePlatformBrightness platformBrightness;
  EffectiveTheme theme(settings, platformBrightness);
  int changes = 0;
  auto subscription = theme.addListener([&] { ++changes; });
  EXPECT_EQ(theme.brightness(), Brightness::dark);
  EXPECT_EQ(secondaryTextColor(theme), "#999999");

  settings.setMode(ThemeModeOption::system);  // no platform preference: light
  EXPECT_EQ(theme.brightness(), Brightness::light);
  EXPECT_EQ(secondaryTextColor(theme), "#666666");
  platformBrightness.set(Brightness::dark);
  EXPECT_EQ(theme.brightness(), Brightness::dark);
  // Three changes count in all: dark to light under the system mode, light to dark from the
  // platform, and dark to light at the end. Here the theme is dark before and after, and the
  // platform's move to light has no effect while the mode is dark.
  settings.setMode(ThemeModeOption::dark);  // same theme: nobody restyles
  platformBrightness.set(Brightness::light);
  settings.setMode(ThemeModeOption::light);
  EXPECT_EQ(theme.brightness(), Brightness::light);
  EXPECT_EQ(changes, 3);
  // Lets the saves started by setMode finish while the settings and their store still exist.
  testing::drainMainContext();
}

TEST(AppThemeTest, EachStyleSheetCarriesEveryColourOfItsPalette) {
  for (const AppTheme& theme : {buildDarkTheme(), buildLightTheme()}) {
    const ThemePalette& p = theme.palette;
    // A colour that is in the palette but not used by any rule would fail here, with the colour as
    // the message.
    for (const std::string& colour : {p.accent, p.onAccent, p.pageBackground, p.surface, p.border,
                                      p.text, p.secondaryText, p.unselectedControl, p.error}) {
      EXPECT_NE(theme.css.find(colour), std::string::npos) << colour;
    }
    EXPECT_NE(theme.css.find("\"Roboto\""), std::string::npos);
  }
  EXPECT_EQ(buildDarkTheme().palette.pageBackground, "#0A0A0A");
  EXPECT_EQ(buildLightTheme().palette.pageBackground, "#F5F5F5");
}

TEST(AppThemeTest, AddedRulesJoinBothThemesWithTheirOwnPalette) {
  // Fetched before the rule is added and read afterwards, which shows that themeFor's existing
  // theme is updated in place and that references to it stay useful.
  const AppTheme& dark = themeFor(Brightness::dark);
  addThemeCssExtension([](Brightness brightness, const ThemePalette& palette) {
    // Doubled braces come out as single ones, so the dark call gives ".probe-dark { color:
    // #EEEEEE; }".
    return fmt::format(".probe-{} {{ color: {}; }}\n",
                       brightness == Brightness::dark ? "dark" : "light", palette.text);
  });
  EXPECT_NE(dark.css.find(".probe-dark { color: #EEEEEE; }"), std::string::npos);
  EXPECT_NE(themeFor(Brightness::light).css.find(".probe-light { color: #1A1A1A; }"),
            std::string::npos);
  // Themes built after the call carry the added rule too, not just the shared ones.
  EXPECT_NE(buildLightTheme().css.find(".probe-light"), std::string::npos);
}

}  // namespace
}  // namespace brimlode::shell
