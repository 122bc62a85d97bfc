#pragma once

#include <string>

#include "shell/app_theme.h"

namespace brimlode::vault_ui::views {

namespace style {
inline constexpr char kManagedVaultRow[] = "managed-vault-row";
inline constexpr char kActiveVault[] = "active-vault";
inline constexpr char kVaultKindIcon[] = "vault-kind-icon";
inline constexpr char kVaultName[] = "vault-name";
inline constexpr char kVaultLock[] = "vault-lock";
inline constexpr char kVaultLockOpen[] = "open";
inline constexpr char kVaultRowError[] = "vault-row-error";
inline constexpr char kFirmIconOn[] = "firm-icon-on";
inline constexpr char kGreenButton[] = "green-button";
inline constexpr char kDeleteCategory[] = "delete-category";
}  // namespace style

// The rules of the manage-vaults sheet and the categories dialog for one theme.
std::string manageVaultsCss(shell::Brightness brightness, const shell::ThemePalette& palette);

}  // namespace brimlode::vault_ui::views
