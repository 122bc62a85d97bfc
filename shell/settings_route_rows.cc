/*
 * Builds the settings rows that open another subsystem's page by route name, as registrations the
 * page runs later; the subtitles are worked out on each render.
 */
#include "shell/settings_route_rows.h"

#include <algorithm>

#include "platform/async/spawn.h"
#include "shell/shared_ui_helpers.h"

namespace brimlode::shell {

namespace {

struct RouteRow {
  SettingsRowPlace place;
  const char* route;
  const char* iconName;
  const char* title;
};
constexpr RouteRow kRouteRows[] = {
    {SettingsRowPlace::vaultSharing, "/sharing", "system-users-symbolic", "Vault-Sharing"},
    {SettingsRowPlace::syncSetup, "/sync", "emblem-synchronizing-symbolic", "Sync einrichten"},
    {SettingsRowPlace::feedback, "/feedback", "mail-send-symbolic", "Feedback senden"},
};

// A place that is neither sharing nor feedback gets the sync text, so a new entry in kRouteRows
// needs a case of its own here.
std::string routeRowSubtitle(const SettingsScreen& page, SettingsRowPlace place) {
  if (place == SettingsRowPlace::vaultSharing) {
    return vaultSharingSubtitle(page.services().vault.currentVault());
  }
  if (place == SettingsRowPlace::feedback) return "Bug melden, Feature vorschlagen";
  return "Lokal / Pellix / Dropbox / OneDrive";
}

}  // namespace

// A role other than "owner" reads as "Mitglied".
std::string vaultSharingSubtitle(const std::optional<core::VaultMeta>& current) {
  if (!current || !current->isShared) return "Tresor mit anderen teilen";
  return std::string("Geteilter Tresor • ") + (current->role == "owner" ? "Besitzer" : "Mitglied");
}

std::vector<SettingsRowRegistration> settingsRouteRows(
    const std::vector<std::string>& registeredRoutes) {
  std::vector<SettingsRowRegistration> registrations;
  for (const RouteRow& row : kRouteRows) {
    // A name must match exactly, leading slash included.
    if (std::ranges::find(registeredRoutes, row.route) == registeredRoutes.end()) continue;
    // Copies the row into the registration; its pointers lead to string literals, so they outlast
    // the page.
    registrations.push_back([row](SettingsScreen& page, SettingsRows& rows) {
      rows.add({.place = row.place,
                .iconName = row.iconName,
                .title = row.title,
                .subtitle = [&page, place = row.place] { return routeRowSubtitle(page, place); },
                .activate =
                    [&page, route = row.route] {
                      // Spawned, because a row's action returns nothing and cannot wait for the
                      // task.
                      platform::spawn(pushNamedRoute(page.context(), route));
                    }});
    });
  }
  return registrations;
}

}  // namespace brimlode::shell
