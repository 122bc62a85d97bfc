#pragma once

#include <string>
#include <string_view>

#include "core/crypto/vault_kdf_config.h"
#include "core/envelope/vault_file.h"
#include "platform/secret_bytes.h"

namespace brimlode::core {

// A legacy vault file (payload sealed directly with the password key) rewritten in the layout with
// a random vault key wrapped by the password key.
struct WrappedKeyUpgrade {
  VaultFile file;
  platform::SecretBytes vaultKey;
};

// A personal envelope whose wrapped vault key is not complete.
bool needsWrappedKeyUpgrade(const VaultFile& file);

// The new envelope: version 1, the same KDF parameters, the payload text sealed under a new vault
// key, that key wrapped with the password key, a fresh sync block; no members and no recovery
// block.
WrappedKeyUpgrade buildWrappedKeyEnvelope(const platform::SecretBytes& passwordKey,
                                          std::string_view payloadText, const VaultKdfConfig& kdf,
                                          const std::string& deviceId);

}  // namespace brimlode::core
