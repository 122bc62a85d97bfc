/*
 * Holds the theme mode in memory and mirrors it by name in the preferences; setMode tells the
 * listeners before it starts the save.
 */
#include "shell/theme_settings.h"

#include <string>

#include "platform/async/spawn.h"

namespace brimlode::shell {

platform::Task<void> ThemeSettings::load() {
  std::optional<std::string> stored = preferences_.getString(kThemeModePreference);
  if (!stored) co_return;
  if (auto mode = core::enumFromName<core::ThemeModeOption>(*stored)) mode_ = *mode;
  listeners_.notify();
}

void ThemeSettings::setMode(core::ThemeModeOption mode) {
  // Choosing the current mode again neither notifies nor writes.
  if (mode == mode_) return;
  mode_ = mode;
  listeners_.notify();
  platform::spawn(saveMode(mode));
}

platform::Task<void> ThemeSettings::saveMode(core::ThemeModeOption mode) {
  preferences_.setString(kThemeModePreference, std::string(core::enumName(mode)));
  co_return;
}

}  // namespace brimlode::shell
