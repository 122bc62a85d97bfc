/*
 * Combines the chosen mode with the platform's preference into one brightness, recomputes it
 * whenever either source notifies, and tells listeners when the result differs.
 */
#include "shell/effective_theme.h"

namespace brimlode::shell {

Brightness resolveBrightness(core::ThemeModeOption mode, std::optional<Brightness> platform) {
  switch (mode) {
    case core::ThemeModeOption::dark:
      return Brightness::dark;
    case core::ThemeModeOption::light:
      return Brightness::light;
    case core::ThemeModeOption::system:
      break;
  }
  return platform.value_or(Brightness::light);
}

// Members are initialised in declaration order, so brightness_ and listeners_ are ready before
// either source can call update().
EffectiveTheme::EffectiveTheme(ThemeSettings& settings, PlatformBrightness& platform)
    : settings_(settings),
      platform_(platform),
      brightness_(resolveBrightness(settings.mode(), platform.brightness())),
      settingsSubscription_(settings.addListener([this] { update(); })),
      platformSubscription_(platform.addListener([this] { update(); })) {}

void EffectiveTheme::update() {
  Brightness now = resolveBrightness(settings_.mode(), platform_.brightness());
  if (now == brightness_) return;
  // Stored before notifying, so listeners that ask for the theme get the new one.
  brightness_ = now;
  listeners_.notify();
}

std::string secondaryTextColor(const EffectiveTheme& theme) {
  return theme.theme().palette.secondaryText;
}

}  // namespace brimlode::shell
