#pragma once

#include "core/crypto/vault_crypto.h"
#include "core/envelope/vault_kdf_config.h"
#include "platform/secret_bytes.h"

namespace brimlode::core {

// A fresh vault key for a new vault, sealed under the active password key: the same master
// password (with the same Argon2id parameters and salt) opens the new vault.
struct NewWrappedVaultKey {
  platform::SecretBytes vaultKey;
  VaultKdfConfig kdf;
  CipherResult wrapped;
};

}  // namespace brimlode::core
