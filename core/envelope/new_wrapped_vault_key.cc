/*
 * Draws a random vault key, wraps it under the password key and puts the wrapped form and its KDF
 * parameters into an envelope.
 */
#include "core/envelope/new_wrapped_vault_key.h"

#include <utility>

namespace brimlode::core {

NewWrappedVaultKey newWrappedVaultKey(const platform::SecretBytes& passwordKey,
                                      const VaultKdfConfig& kdf) {
  platform::SecretBytes vaultKey = secureRandomBytes32();
  // Wrapping has to come before the move below, which gives vaultKey away.
  CipherResult wrapped = wrapVaultKey(vaultKey, passwordKey);
  return {std::move(vaultKey), kdf, std::move(wrapped)};
}

void attachWrappedKey(VaultFile& file, const NewWrappedVaultKey& key) {
  file.kdf = key.kdf;
  file.setWrappedKey(key.wrapped);
}

}  // namespace brimlode::core
