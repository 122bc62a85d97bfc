#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/records/enumerations.h"
#include "platform/listeners.h"
#include "shell/app_theme.h"
#include "shell/platform_brightness.h"
#include "shell/theme_settings.h"

namespace brimlode::shell {

// The theme in force: the one the mode forces, or under `system` the platform's; a platform
// without a preference gets the light theme, the platform's default brightness.
Brightness resolveBrightness(core::ThemeModeOption mode, std::optional<Brightness> platform);

// The theme the window shows, kept in step with the settings and the platform. Listeners hear
// only changes of the theme itself, not every settings notification.
class EffectiveTheme {
 public:
  EffectiveTheme(ThemeSettings& settings, PlatformBrightness& platform);
  EffectiveTheme(const EffectiveTheme&) = delete;
  EffectiveTheme& operator=(const EffectiveTheme&) = delete;

  Brightness brightness() const { return brightness_; }
  const AppTheme& theme() const { return themeFor(brightness_); }

  platform::Subscription addListener(std::function<void()> listener) {
    return listeners_.add(std::move(listener));
  }

 private:
  void update();

  ThemeSettings& settings_;
  PlatformBrightness& platform_;
  Brightness brightness_;
  platform::ListenerList<> listeners_;
  platform::Subscription settingsSubscription_;
  platform::Subscription platformSubscription_;
};

// The colour of secondary texts and icons under the theme in force.
std::string secondaryTextColor(const EffectiveTheme& theme);

}  // namespace brimlode::shell
