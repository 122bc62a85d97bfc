#pragma once

#include "core/crypto/vault_crypto.h"
#include "core/crypto/vault_kdf_config.h"
#include "core/envelope/vault_file.h"
#include "platform/secret_bytes.h"

namespace brimlode::core {

// A fresh vault key sealed under a password key, with the Argon2id parameters that produced that
// key: the same master password (with the same parameters and salt) opens the vault.
struct NewWrappedVaultKey {
  platform::SecretBytes vaultKey;
  VaultKdfConfig kdf;
  CipherResult wrapped;
};

// A random vault key wrapped under the password key.
NewWrappedVaultKey newWrappedVaultKey(const platform::SecretBytes& passwordKey,
                                      const VaultKdfConfig& kdf);

// Gives a personal envelope sealed under the new key its KDF block and the wrapped key.
void attachWrappedKey(VaultFile& file, const NewWrappedVaultKey& key);

}  // namespace brimlode::core
