#pragma once

#include <nlohmann/json.hpp>

#include "core/crypto/vault_crypto.h"
#include "core/crypto/vault_kdf_config.h"

namespace brimlode::sharing {

// The emergency private key sealed under a key derived from the master password:
// {"data", "iv", "tag", "kdf"}, in this order.
struct EncryptedKeypairBlob {
  core::CipherResult sealed;
  core::VaultKdfConfig kdf;

  nlohmann::ordered_json toJson() const;
  // Throws platform::FormatError "EncryptedKeypairBlob.fromJson: kdf field missing" for a missing
  // or null "kdf", another FormatError for no object, bad base64, a nonce or tag of the wrong
  // length or a KDF block without salt, and platform::TypeError when "data", "iv" or "tag" is no
  // text.
  static EncryptedKeypairBlob fromJson(const nlohmann::json& json);
};

}  // namespace brimlode::sharing
