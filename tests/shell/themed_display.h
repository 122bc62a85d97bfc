#pragma once

#include <gdkmm/screen.h>

#include <optional>

#include "platform/preferences.h"
#include "shell/effective_theme.h"
#include "shell/theme_settings.h"
#include "shell/views/theme_provider.h"
#include "tests/fakes/fake_platform_brightness.h"
#include "tests/support/temp_home.h"

namespace brimlode::shell::views::testing {

// A theme in force on the test display: the theme mode on preferences of its own, a desktop
// brightness the test sets, and the style provider on the default screen once installed.
struct ThemedDisplay {
  brimlode::testing::TempDir store;
  platform::Preferences preferences{store.path() / "preferences.json"};
  ThemeSettings settings{preferences};
  brimlode::testing::FakePlatformBrightness platform;
  EffectiveTheme theme{settings, platform};
  std::optional<ThemeProvider> provider;

  // Once the toolkit is up.
  void install() { provider.emplace(theme, Gdk::Screen::get_default()); }
};

}  // namespace brimlode::shell::views::testing
