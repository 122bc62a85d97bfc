/*
 * Reads and writes the JSON block that holds the nonce and tag of a sealed payload. The algorithm
 * may be absent and then takes its default, but a missing nonce or tag is refused, since the
 * payload cannot be opened and authenticated without them.
 */
#include "core/envelope/vault_encryption_config.h"

#include "platform/brimlode_exception.h"

namespace brimlode::core {

namespace {

std::string requiredText(const JsonFields& fields, std::string_view key) {
  auto value = fields.optionalText(key);
  // Tests for presence, not content: an empty text that is present passes.
  if (!value) {
    throw platform::FormatError("VaultEncryptionConfig: " + std::string(key) + " missing or null");
  }
  return std::move(*value);
}

}  // namespace

void VaultEncryptionConfig::writeJson(JsonWriter& out) const {
  out.beginObject();
  out.member("algorithm", algorithm);
  out.member("iv", iv);
  out.member("tag", tag);
  out.endObject();
}

VaultEncryptionConfig VaultEncryptionConfig::fromJson(const JsonValue& json) {
  const JsonFields fields(json, "VaultEncryptionConfig");
  // The algorithm is informational: payloads are always opened with AES-256-GCM.
  std::string algorithm = fields.text("algorithm", VaultEncryptionConfig{}.algorithm);
  std::string iv = requiredText(fields, "iv");
  std::string tag = requiredText(fields, "tag");
  return VaultEncryptionConfig{
      .algorithm = std::move(algorithm), .iv = std::move(iv), .tag = std::move(tag)};
}

// Copies from the seal and leaves it intact, so sealPayloadText can still move the ciphertext out
// afterwards.
VaultEncryptionConfig encryptionConfigOf(const CipherResult& sealed) {
  return VaultEncryptionConfig{.algorithm = "aes-256-gcm", .iv = sealed.iv, .tag = sealed.tag};
}

}  // namespace brimlode::core
