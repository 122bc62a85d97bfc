#pragma once

#include <string>

#include "core/crypto/vault_crypto.h"
#include "core/records/json_fields.h"
#include "core/records/json_writer.h"

namespace brimlode::core {

// How the payload of a vault file is sealed: AES-256-GCM with this nonce and tag.
struct VaultEncryptionConfig {
  std::string algorithm = "aes-256-gcm";
  std::string iv{};   // base64 of the 12-byte nonce
  std::string tag{};  // base64 of the 16-byte authentication tag

  void writeJson(JsonWriter& out) const;
  // "iv" and "tag" are required: missing or null raises platform::FormatError.
  static VaultEncryptionConfig fromJson(const JsonValue& json);

  bool operator==(const VaultEncryptionConfig&) const = default;
};

// The encryption block for a sealed payload; the seal's ciphertext becomes the envelope's data.
VaultEncryptionConfig encryptionConfigOf(const CipherResult& sealed);

}  // namespace brimlode::core
