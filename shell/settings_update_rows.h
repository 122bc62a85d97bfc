#pragma once

#include <functional>

#include "platform/async/task.h"
#include "shell/screen_context.h"
#include "shell/settings_screen.h"

namespace brimlode::shell {

// Whether the home screen checks for an update at its start (absent: yes).
inline constexpr char kAutoUpdateCheckKey[] = "auto_update_check";

// The updater's check of the settings page: an offer, or a notice of what came of it.
using ManualUpdateCheck = std::function<platform::Task<void>(const ScreenContext& page)>;

// The Info section's rows of the updater: "Auf Updates prüfen" runs the check for the page, once
// at a time (the subtitle reads "Prüfe…" while it runs), and the switch "Automatisch nach Updates
// suchen" keeps "auto_update_check".
SettingsRowRegistration settingsUpdateRows(ManualUpdateCheck check);

}  // namespace brimlode::shell
