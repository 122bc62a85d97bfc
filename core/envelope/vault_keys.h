#pragma once

#include <optional>

#include "core/crypto/vault_kdf_config.h"
#include "platform/secret_bytes.h"

namespace brimlode::core {

// The keys of one open vault: the password key (derived from the master password, or a stored
// key), the vault key it unwraps (absent in the legacy layout, where the password key seals the
// payload itself), and the Argon2id parameters that produced the password key.
struct VaultKeys {
  platform::SecretBytes passwordKey;
  std::optional<platform::SecretBytes> vaultKey{};
  std::optional<VaultKdfConfig> kdf{};

  // The key the payload is sealed with.
  const platform::SecretBytes& payloadKey() const { return vaultKey ? *vaultKey : passwordKey; }
  VaultKeys copy() const;
  // Overwrites both keys with zeros in place.
  void wipe() noexcept;
};

}  // namespace brimlode::core
