/*
 * Turns the two emergency actions into registrations that a settings page later runs to add its
 * rows; an empty action gives no registration.
 */
#include "shell/settings_emergency_rows.h"

#include <optional>
#include <string>

namespace brimlode::shell {

std::vector<SettingsRowRegistration> settingsEmergencyRows(
    const EmergencySettingsActions& actions) {
  struct Row {
    SettingsRowPlace place;
    const char* iconName;
    const char* title;
    const char* subtitle;
    // A reference is enough here, since the table lives only during this call.
    const std::function<void(ScreenContext& page)>& open;
  };
  const Row rows[] = {
      {SettingsRowPlace::emergencyContacts, "contact-new-symbolic", "Notfall-Kontakte",
       "M-von-N Social Recovery über vertraute Kontakte", actions.openContacts},
      {SettingsRowPlace::emergencyInvitations, "mail-unread-symbolic", "Notfall-Einladungen",
       "Einladungen anderer User annehmen/ablehnen", actions.openInvitations},
  };
  std::vector<SettingsRowRegistration> registrations;
  for (const Row& row : rows) {
    if (!row.open) continue;
    // The registration runs after this call has returned, so it takes copies, not the table's row;
    // the texts are literals and stay valid.
    registrations.push_back([place = row.place, icon = row.iconName, title = row.title,
                             subtitle = row.subtitle,
                             open = row.open](SettingsScreen& page, SettingsRows& shown) {
      shown.add({.place = place,
                 .iconName = icon,
                 .title = title,
                 .subtitle = [subtitle] { return std::optional<std::string>(subtitle); },
                 .activate =
                     [&page, open] {
                       // A named copy, because the action takes a non-const reference.
                       ScreenContext context = page.context();
                       open(context);
                     }});
    });
  }
  return registrations;
}

}  // namespace brimlode::shell
