#pragma once

#include <string>
#include <vector>

#include "cloud/cloud_api_client.h"
#include "core/service/vault_service.h"
#include "platform/async/single_flight.h"
#include "platform/async/task.h"
#include "platform/preferences.h"

namespace brimlode::sharing {

struct KeyRotationResult {
  // The e-mails of the members left with a slot of the discarded key only (see KeyRotationPlan).
  std::vector<std::string> membersWithoutNewKey;
};

// The key rotation of the active shared vault, beside the vault service; lives as long as it.
class VaultKeyRotation {
 public:
  VaultKeyRotation(core::VaultService& vaults, cloud::CloudApiClient& client,
                   platform::Preferences& preferences)
      : vaults_(vaults), client_(client), preferences_(preferences) {}
  VaultKeyRotation(const VaultKeyRotation&) = delete;
  VaultKeyRotation& operator=(const VaultKeyRotation&) = delete;

  // Rotates the vault key of the active shared vault, whose registry id is `vaultId`, as one
  // vault change: fetches the members, plans the rotation (planKeyRotation), uploads it, writes
  // the file and only then lets the service take the new key and envelope. A failure before the
  // write leaves file, keys and envelope as they were; a failed write after the upload sets the
  // resync mark of the vault and passes on. The user's own slot is the one under the record's
  // user id. A call while a rotation runs shares that run's result or failure, whatever id it
  // names (only the active vault rotates). VaultServiceException "Nur entsperrte, geteilte Tresore
  // können den Vault-Key rotieren." without an unlocked shared vault with its vault key and the
  // user id of its record, "Vault ist nicht entsperrt." without its password key.
  platform::Task<KeyRotationResult> rotateVaultKey(std::string vaultId);

 private:
  platform::Task<KeyRotationResult> rotateNow(std::string vaultId);

  core::VaultService& vaults_;
  cloud::CloudApiClient& client_;
  platform::Preferences& preferences_;
  platform::SingleFlight<KeyRotationResult> running_;
};

}  // namespace brimlode::sharing
