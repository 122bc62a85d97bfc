/*
 * Turns the vault service's registry into row snapshots, and derives status text, error and menu
 * from a row alone. The row functions ask the service nothing, so a row shows later changes only
 * after managedVaultRows() has run again.
 */
#include "vault_ui/managed_vault_row.h"

namespace brimlode::vault_ui {

std::vector<ManagedVaultRow> managedVaultRows(const core::VaultService& service) {
  const std::vector<core::VaultMeta>& registry = service.registry();
  const std::optional<core::VaultMeta>& current = service.currentVault();
  std::vector<ManagedVaultRow> rows;
  rows.reserve(registry.size());
  for (const core::VaultMeta& meta : registry) {
    // Without a current vault no row is active. Each row carries the registry's size so that
    // vaultMenuItems() can tell the last vault from one row.
    ManagedVaultRow row{.meta = meta,
                        .isActive = current && current->id == meta.id,
                        .isUnlocked = service.isVaultUnlocked(meta.id),
                        .isShown = service.isVaultShown(meta.id),
                        .vaultCount = registry.size()};
    const auto& errors = service.backgroundUnlockErrors();
    if (auto error = errors.find(meta.id); error != errors.end())
      row.backgroundError = error->second;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string vaultStatusText(const ManagedVaultRow& row) {
  // Active wins over unlocked: an active, shared vault reads "Aktiv • Geteilt".
  std::string status = row.isActive ? "Aktiv" : row.isUnlocked ? "Entsperrt" : "Gesperrt";
  if (row.meta.isShared) status += " • Geteilt";
  return status;
}

std::optional<std::string> shownBackgroundError(const ManagedVaultRow& row) {
  // The row may still hold an error for a vault that is open by now; it is held back here.
  if (row.isActive || row.isUnlocked) return std::nullopt;
  return row.backgroundError;
}

std::vector<VaultMenuItem> vaultMenuItems(const ManagedVaultRow& row, bool sharingAvailable) {
  std::vector<VaultMenuItem> items{VaultMenuItem::rename};
  if (row.isActive && sharingAvailable) items.push_back(VaultMenuItem::share);
  if (!row.isActive && row.vaultCount > 1 && !row.meta.isFirmVault) {
    items.push_back(VaultMenuItem::remove);
  }
  return items;
}

std::string vaultMenuLabel(VaultMenuItem item) {
  switch (item) {
    case VaultMenuItem::rename:
      return "Umbenennen";
    case VaultMenuItem::share:
      return "Teilen";
    case VaultMenuItem::remove:
      return "Löschen";
  }
  return {};
}

}  // namespace brimlode::vault_ui
