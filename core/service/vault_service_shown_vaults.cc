/*
 * Keeps the selection of vaults whose entries are listed together and builds the combined rows. An
 * empty selection stands for the active vault alone, so readers fall back to it and setVaultShown
 * writes it in before changing anything. Rows come from the active vault if it is unlocked,
 * otherwise from an unlocked session; a vault with neither adds none.
 */
#include <algorithm>

#include "core/service/vault_service.h"

namespace brimlode::core {

namespace {

void addOnce(std::vector<std::string>& ids, const std::string& id) {
  if (std::ranges::find(ids, id) == ids.end()) ids.push_back(id);
}

}  // namespace

std::vector<std::string> VaultService::shownVaultIds() const {
  if (!shownVaultSelection_.empty()) return shownVaultSelection_;
  if (active_.meta) return {active_.meta->id};
  return {};
}

bool VaultService::isVaultShown(std::string_view vaultId) const {
  if (!shownVaultSelection_.empty()) {
    return std::ranges::find(shownVaultSelection_, vaultId) != shownVaultSelection_.end();
  }
  return active_.meta && active_.meta->id == vaultId;
}

void VaultService::setVaultShown(const std::string& vaultId, bool shown) {
  // The vault shown so far stays shown beside the one added.
  if (shownVaultSelection_.empty() && active_.meta) addOnce(shownVaultSelection_, active_.meta->id);
  if (shown) {
    addOnce(shownVaultSelection_, vaultId);
  } else {
    std::erase(shownVaultSelection_, vaultId);
    // Hiding the last shown vault brings the active one back: with A active and only A selected,
    // hiding A ends with A selected again.
    if (shownVaultSelection_.empty() && active_.meta) {
      addOnce(shownVaultSelection_, active_.meta->id);
    }
  }
  notifyListeners();
}

std::vector<CrossVaultEntryRow> VaultService::entriesOfShownVaults() const {
  std::vector<CrossVaultEntryRow> rows;
  for (const std::string& vaultId : shownVaultIds()) {
    if (active_.meta && active_.meta->id == vaultId && isUnlocked()) {
      for (const VaultEntry& entry : active_.vaultData->entries) {
        rows.push_back({entry, vaultId, active_.meta->name, active_.meta->isFirmVault});
      }
    } else if (const UnlockedVaultSession* session = unlockedSessions_.find(vaultId)) {
      // A session without a registry record still lists its entries, with the id in place of the
      // name.
      const VaultMeta* record = registryRecord(vaultId);
      std::string name = record ? record->name : vaultId;
      bool isFirmVault = record && record->isFirmVault;
      for (const VaultEntry& entry : session->vaultData.entries) {
        rows.push_back({entry, vaultId, name, isFirmVault});
      }
    }
  }
  return rows;
}

void VaultService::showCurrentVaultInSelection() {
  // An empty selection stays empty, since it already means whichever vault is active.
  if (!shownVaultSelection_.empty() && active_.meta) {
    addOnce(shownVaultSelection_, active_.meta->id);
  }
}

void VaultService::dropFromShownVaults(std::string_view vaultId) {
  std::erase(shownVaultSelection_, vaultId);
}

}  // namespace brimlode::core
