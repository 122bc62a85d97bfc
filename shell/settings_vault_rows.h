#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "shell/settings_screen.h"

namespace brimlode::shell {

// What the vault screens hand the settings page: the manage-vaults sheet and the categories
// dialog, which calls `onSaved` once the list is stored.
struct VaultSettingsActions {
  std::function<void(ScreenContext& page)> manageVaults;
  std::function<void(ScreenContext& page, std::function<void()> onSaved)> manageCategories;
};

// "Aktiver Tresor: <name>" and "Kategorien verwalten", each only with the action behind it.
std::vector<SettingsRowRegistration> settingsVaultRows(const VaultSettingsActions& actions);

// "Aktiver Tresor: " + the current vault's name ("Standard" without one).
std::string activeVaultTitle(const std::optional<core::VaultMeta>& current);
// "1 Tresor vorhanden", "3 Tresore vorhanden".
std::string vaultCountText(size_t count);

}  // namespace brimlode::shell
