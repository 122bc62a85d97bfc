/*
 * Converts the sealed key pair to and from its JSON object. Reading checks the shape of each field
 * before it builds the struct, so that a nonce or tag of the wrong size is refused here and not at
 * decryption; writing does no checks. Both directions pass the KDF block through JSON text,
 * because the core records have a document type of their own.
 */
#include "sharing/encrypted_keypair_blob.h"

#include <string>

#include "core/crypto/aes_gcm.h"
#include "core/records/json_value.h"
#include "core/records/json_writer.h"
#include "platform/base64.h"
#include "platform/brimlode_exception.h"

namespace brimlode::sharing {

namespace {

constexpr char kRecord[] = "EncryptedKeypairBlob.fromJson: ";

// A base64 text of the field, checked to decode to `length` bytes unless that is 0.
std::string base64Field(const nlohmann::json& json, const char* key, size_t length = 0) {
  auto found = json.find(key);
  if (found == json.end() || !found->is_string()) {
    throw platform::TypeError(std::string(kRecord) + key + " is no text");
  }
  std::string text = found->get<std::string>();
  // Decoded only to check the base64 and to count the bytes; the text itself is kept. A text of 24
  // characters ending in "==" counts as 16 bytes.
  const size_t decoded = platform::base64Decode(text).size();
  if (length != 0 && decoded != length) {
    throw platform::FormatError(std::string(kRecord) + key + " has " + std::to_string(decoded) +
                                " bytes");
  }
  return text;
}

}  // namespace

nlohmann::ordered_json EncryptedKeypairBlob::toJson() const {
  return {{"data", sealed.ciphertext},
          {"iv", sealed.iv},
          {"tag", sealed.tag},
          {"kdf", nlohmann::ordered_json::parse(core::jsonTextOf(kdf))}};
}

EncryptedKeypairBlob EncryptedKeypairBlob::fromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw platform::FormatError(std::string(kRecord) + "no object");
  auto kdf = json.find("kdf");
  if (kdf == json.end() || kdf->is_null()) {
    throw platform::FormatError(std::string(kRecord) + "kdf field missing");
  }
  core::JsonDocument kdfDocument = core::JsonDocument::parseObject(kdf->dump(), "kdf");
  // "data" is read without a length, so ciphertext of any size passes.
  return {{base64Field(json, "data"), base64Field(json, "iv", core::kAesGcmNonceLength),
           base64Field(json, "tag", core::kAesGcmTagLength)},
          core::VaultKdfConfig::fromJson(kdfDocument.root())};
}

}  // namespace brimlode::sharing
