#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/crypto/vault_kdf_config.h"
#include "core/envelope/vault_file.h"
#include "core/records/vault_data.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "sharing/member_key_pins.h"
#include "sharing/vault_member_summary.h"

namespace brimlode::sharing {

// Everything a key rotation uploads and then writes, made before anything leaves the program.
struct KeyRotationPlan {
  platform::SecretBytes vaultKey;  // the new vault key
  // The envelope for the local file: the uploaded one with the member slots of the new wraps.
  core::VaultFile envelope{};
  std::string encryptedBlob{};
  std::string ephemeralPublicKey{};
  nlohmann::ordered_json memberWrappedKeys = nlohmann::ordered_json::array();
  // The members other than the user who get no key of the new vault key: listed without a public
  // key, or with another key than the one kept for them.
  std::vector<std::string> cutOffEmails{};
};

// What a rotation of the open shared vault starts from.
struct KeyRotationStart {
  core::VaultFile open;
  core::VaultData data;
  platform::SecretBytes passwordKey;
  core::VaultKdfConfig kdf;  // the parameters of the password key
  std::string ownUserId;
  std::string deviceId;
  std::vector<VaultMemberSummary> members;
};

// Seals the payload under a new vault key in a copy of the open envelope. The user's own slot
// becomes a password slot of the new key (the current password key and KDF block) before the
// copy is taken as "encryptedBlob", so that the uploaded file opens with the password too. Then
// one ephemeral X25519 pair wraps the new key for every listed member whose key the pins accept;
// the slots of those members other than the user take that wrap with the ephemeral public key.
// The ephemeral private key is wiped before this returns or fails.
platform::Task<KeyRotationPlan> planKeyRotation(KeyRotationStart start, MemberKeyPins& pins);

}  // namespace brimlode::sharing
