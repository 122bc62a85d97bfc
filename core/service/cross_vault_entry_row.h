#pragma once

#include <string>

#include "core/records/vault_entry.h"

namespace brimlode::core {

// One row of the list over all open vaults.
struct CrossVaultEntryRow {
  VaultEntry entry;
  std::string vaultId;
  std::string vaultName;
  bool isFirmVault = false;

  bool operator==(const CrossVaultEntryRow&) const = default;
};

}  // namespace brimlode::core
