#pragma once

#include <functional>
#include <vector>

#include "shell/settings_screen.h"

namespace brimlode::shell {

// What the sharing subsystem hands the settings page: its emergency contacts and emergency
// invitations pages, each opened over the page.
struct EmergencySettingsActions {
  std::function<void(ScreenContext& page)> openContacts;
  std::function<void(ScreenContext& page)> openInvitations;
};

// "Notfall-Kontakte" ("M-von-N Social Recovery über vertraute Kontakte") and
// "Notfall-Einladungen" ("Einladungen anderer User annehmen/ablehnen"), each only with the
// action behind it.
std::vector<SettingsRowRegistration> settingsEmergencyRows(const EmergencySettingsActions& actions);

}  // namespace brimlode::shell
