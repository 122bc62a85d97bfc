#pragma once

#include <functional>

#include "core/records/enumerations.h"
#include "platform/async/task.h"
#include "platform/listeners.h"
#include "platform/preferences.h"

namespace brimlode::shell {

// The preference that keeps the theme mode, holding the mode's name.
inline constexpr char kThemeModePreference[] = "theme_mode";

// The user's choice of theme: follow the platform, or force dark or light. Starts dark, so that
// nothing readable from the store leaves the program in the dark theme.
class ThemeSettings {
 public:
  explicit ThemeSettings(platform::Preferences& preferences) : preferences_(preferences) {}
  ThemeSettings(const ThemeSettings&) = delete;
  ThemeSettings& operator=(const ThemeSettings&) = delete;

  core::ThemeModeOption mode() const { return mode_; }

  // Reads the stored mode. Any stored text notifies, even one that names no mode (which keeps the
  // current mode); an absent key changes nothing. A failing store, or a value of another type
  // (platform::TypeError), reaches the caller.
  platform::Task<void> load();

  // A different mode takes effect and notifies at once; it is stored without waiting, and a
  // failing store goes to the unhandled-exception handler while the new mode stays for this run.
  void setMode(core::ThemeModeOption mode);

  platform::Task<void> saveMode(core::ThemeModeOption mode);

  platform::Subscription addListener(std::function<void()> listener) {
    return listeners_.add(std::move(listener));
  }

 private:
  platform::Preferences& preferences_;
  core::ThemeModeOption mode_ = core::ThemeModeOption::dark;
  platform::ListenerList<> listeners_;
};

}  // namespace brimlode::shell
