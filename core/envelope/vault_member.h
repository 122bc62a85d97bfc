#pragma once

#include <optional>
#include <string>

#include "core/crypto/vault_crypto.h"
#include "core/crypto/vault_kdf_config.h"
#include "core/records/enumerations.h"
#include "core/records/json_fields.h"
#include "core/records/json_writer.h"

namespace brimlode::core {

// One member slot of a shared vault file: the vault key sealed with that member's own key.
struct VaultMember {
  std::string email{};
  VaultMemberRole role = VaultMemberRole::viewer;
  std::string wrappedVaultKey{};
  std::string wrappingIv{};
  std::string wrappingTag{};
  std::optional<VaultKdfConfig> kdf{};  // the member's own Argon2id parameters
  // Present when the slot was written by a key rotation through a key agreement; such a slot
  // cannot be opened with a password.
  std::optional<std::string> wrappingEphemeralKey{};

  // The slot's sealed vault key as one value.
  CipherResult sealedKey() const { return {wrappedVaultKey, wrappingIv, wrappingTag}; }

  void writeJson(JsonWriter& out) const;
  // A missing or unknown "role" reads as viewer.
  static VaultMember fromJson(const JsonValue& json);

  bool operator==(const VaultMember&) const = default;
};

}  // namespace brimlode::core
