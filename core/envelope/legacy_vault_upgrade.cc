/*
 * Detects personal envelopes without a complete wrapped key and rebuilds them around a new random
 * vault key, which the password key then wraps instead of sealing the payload.
 */
#include "core/envelope/legacy_vault_upgrade.h"

#include <utility>

#include "core/envelope/new_wrapped_vault_key.h"
#include "core/envelope/vault_envelope.h"

namespace brimlode::core {

bool needsWrappedKeyUpgrade(const VaultFile& file) {
  return !file.hasWrappedKey() && !file.writesSharedLayout();
}

WrappedKeyUpgrade buildWrappedKeyEnvelope(const platform::SecretBytes& passwordKey,
                                          std::string_view payloadText, const VaultKdfConfig& kdf,
                                          const std::string& deviceId) {
  NewWrappedVaultKey key = newWrappedVaultKey(passwordKey, kdf);
  VaultFile file = sealPayloadText(payloadText, key.vaultKey, deviceId);
  attachWrappedKey(file, key);
  // The vault key is moved out last, after it has sealed the payload and attachWrappedKey has read
  // the struct.
  return {std::move(file), std::move(key.vaultKey)};
}

}  // namespace brimlode::core
