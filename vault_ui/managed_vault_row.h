#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/records/vault_meta.h"
#include "core/service/vault_service.h"

namespace brimlode::vault_ui {

// One vault of the registry as the manage-vaults sheet lists it.
struct ManagedVaultRow {
  core::VaultMeta meta;
  bool isActive = false;
  bool isUnlocked = false;
  bool isShown = false;
  std::optional<std::string> backgroundError{};
  size_t vaultCount = 0;

  bool operator==(const ManagedVaultRow&) const = default;
};

enum class VaultMenuItem { rename, share, remove };

// The registry's vaults in registry order.
std::vector<ManagedVaultRow> managedVaultRows(const core::VaultService& service);

// "Aktiv", "Entsperrt • Geteilt", "Gesperrt", ...
std::string vaultStatusText(const ManagedVaultRow& row);
// The background-unlock error shown below the status: only for a vault that is neither active
// nor unlocked.
std::optional<std::string> shownBackgroundError(const ManagedVaultRow& row);

// The row's menu in its order. "Teilen" needs a sharing page to open; "Löschen" is never offered
// for the active vault, the last vault or a firm vault.
std::vector<VaultMenuItem> vaultMenuItems(const ManagedVaultRow& row, bool sharingAvailable);
std::string vaultMenuLabel(VaultMenuItem item);

}  // namespace brimlode::vault_ui
