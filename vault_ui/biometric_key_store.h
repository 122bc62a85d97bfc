#pragma once

#include <map>
#include <string>

#include "platform/async/task.h"
#include "platform/secret_bytes.h"

namespace brimlode::vault_ui {

// What the vault-management handlers need of biometric unlock: whether it is on, and storing the
// password keys that it hands out after the user authenticated.
class BiometricKeyStore {
 public:
  virtual ~BiometricKeyStore() = default;
  virtual platform::Task<bool> isBiometricUnlockEnabled() = 0;
  // Replaces the stored password keys by vault id.
  virtual platform::Task<void> storeBiometricKeys(
      const std::map<std::string, platform::SecretBytes>& keys) = 0;
  // Stores the single key under the proof of the user's latest authentication while that proof is
  // fresh, turning biometric unlock on; false, with nothing stored, when there is no fresh proof.
  virtual platform::Task<bool> storeBiometricKeyWithFreshProof(
      const platform::SecretBytes& key) = 0;
};

}  // namespace brimlode::vault_ui
