/*
 * Passes the vault handlers' key calls on to the biometric service and, for the single key, first
 * asks it for a fresh proof.
 */
#include "vault_ui/biometric_service_key_store.h"

#include <memory>

namespace brimlode::vault_ui {

using platform::SecretBytes;
using platform::Task;

Task<bool> BiometricServiceKeyStore::isBiometricUnlockEnabled() {
  bool enabled = co_await biometrics_.isBiometricUnlockEnabled();
  co_return enabled;
}

Task<void> BiometricServiceKeyStore::storeBiometricKeys(
    const std::map<std::string, SecretBytes>& keys) {
  co_await biometrics_.storeBiometricKeys(keys);
}

Task<bool> BiometricServiceKeyStore::storeBiometricKeyWithFreshProof(const SecretBytes& key) {
  std::shared_ptr<const core::BiometricAuthProof> proof = biometrics_.freshAuthProof();
  // False means no proof; an exception from the store call below goes to the awaiting caller
  // instead.
  if (!proof) co_return false;
  co_await biometrics_.storeBiometricKeyWithProof(key, std::move(proof));
  co_return true;
}

}  // namespace brimlode::vault_ui
