#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/crypto/vault_crypto.h"
#include "core/crypto/vault_kdf_config.h"
#include "core/envelope/vault_encryption_config.h"
#include "core/envelope/vault_member.h"
#include "core/envelope/vault_sync_info.h"
#include "core/records/json_fields.h"
#include "core/records/json_writer.h"

namespace brimlode::core {

// Member slots by member key (the member's user id), in the order of the file.
using VaultMembers = nlohmann::ordered_map<std::string, VaultMember>;

// The envelope of a vault file. Three layouts describe how the payload key is reached:
//  1. legacy personal: version 1, kdf, no wrapped key; the payload is sealed with the password key;
//  2. personal: version 1, kdf and the wrapped vault key;
//  3. shared: version 2, isShared, members, no kdf; each member slot wraps the vault key.
// Any layout may also carry a complete recovery block.
struct VaultFile {
  int64_t version = 1;
  std::optional<VaultKdfConfig> kdf{};
  VaultEncryptionConfig encryption{};
  std::string data{};  // base64 ciphertext of the payload
  VaultSyncInfo sync{};
  bool isShared = false;
  std::optional<VaultMembers> members{};
  std::optional<std::string> wrappedVaultKey{};
  std::optional<std::string> wrappingIv{};
  std::optional<std::string> wrappingTag{};
  std::optional<std::string> recoveryWrappedVaultKey{};
  std::optional<std::string> recoveryIv{};
  std::optional<std::string> recoveryTag{};
  std::optional<VaultKdfConfig> recoveryKdf{};
  bool recoveryEnabled = false;

  // All three of wrappedVaultKey, wrappingIv and wrappingTag are present.
  bool hasWrappedKey() const;
  // The wrapped vault key as one seal; none unless hasWrappedKey.
  std::optional<CipherResult> wrappedKey() const;
  void setWrappedKey(const CipherResult& wrapped);
  // recoveryEnabled and all four recovery fields are present.
  bool hasCompleteRecovery() const;
  // The recovery block's sealed vault key; none unless its three fields are present.
  std::optional<CipherResult> recoveryKey() const;
  // Written in the shared layout: version 2 or above and isShared.
  bool writesSharedLayout() const { return version >= 2 && isShared; }

  void writeJson(JsonWriter& out) const;
  // The compact JSON text of toJson: the content of a vault file.
  std::string toJsonText() const;
  // Raises platform::FormatError for a missing encryption block or data, and platform::TypeError
  // for a value of the wrong type.
  static VaultFile fromJson(const JsonValue& json);
  static VaultFile fromJsonText(std::string_view text);
};

// Whether the file is in the shared layout with at least one member slot.
bool hasMemberSlots(const VaultFile& file);

}  // namespace brimlode::core
