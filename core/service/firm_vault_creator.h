#pragma once

#include <string>

#include "core/records/vault_meta.h"
#include "platform/async/task.h"

namespace brimlode::core {

// Firm vaults are created by the sharing subsystem on the own cloud; the vault service and the
// manage-vaults sheet reach that code through this interface.
class FirmVaultCreator {
 public:
  virtual ~FirmVaultCreator() = default;
  // Whether the own cloud is the selected sync provider with a signed-in account.
  virtual bool ownCloudSignedIn() const = 0;
  // Creates the firm vault on the server and locally (registry record, vault file, kept open
  // among the open vaults) and gives its record.
  virtual platform::Task<VaultMeta> createFirmVault(std::string name) = 0;
};

}  // namespace brimlode::core
