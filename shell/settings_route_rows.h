#pragma once

#include <string>
#include <vector>

#include "shell/settings_screen.h"

namespace brimlode::shell {

// The rows that open a subsystem's page, "Vault-Sharing" ("/sharing"), "Sync einrichten"
// ("/sync") and "Feedback senden" ("/feedback"), for those of the pages that `registeredRoutes`
// names; a page nobody registered has no row.
std::vector<SettingsRowRegistration> settingsRouteRows(
    const std::vector<std::string>& registeredRoutes);

// "Tresor mit anderen teilen", or "Geteilter Tresor • Besitzer" / "• Mitglied" by the role in a
// shared current vault.
std::string vaultSharingSubtitle(const std::optional<core::VaultMeta>& current);

}  // namespace brimlode::shell
