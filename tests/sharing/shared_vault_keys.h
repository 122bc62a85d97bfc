#pragma once

#include <string>
#include <vector>

#include "core/crypto/key_derivation.h"
#include "core/crypto/vault_crypto.h"
#include "core/envelope/vault_file.h"
#include "core/records/vault_data.h"
#include "platform/secret_bytes.h"
#include "sharing/shared_wrapping_key.h"
#include "sharing/x25519_key_pair.h"
#include "tests/support/main_loop.h"

namespace brimlode::testing {

// The vault key in a member's password slot, opened as an unlock would.
inline platform::SecretBytes openPasswordSlot(const core::VaultMember& slot,
                                              const std::string& password) {
  platform::SecretBytes passwordKey = runUntilComplete(core::deriveVaultKey(password, *slot.kdf));
  return core::unwrapVaultKey(slot.sealedKey(), passwordKey);
}

// The vault key wrapped for a member through the ephemeral key of a rotation, opened with the
// member's own pair.
inline platform::SecretBytes openRotationWrap(const sharing::X25519KeyPair& member,
                                              const std::string& ephemeralPublicKey,
                                              const core::CipherResult& wrapped) {
  platform::SecretBytes wrappingKey =
      sharing::deriveSharedWrappingKey(member, sharing::kRotationInfoLabel, ephemeralPublicKey);
  return core::unwrapVaultKey(wrapped, wrappingKey);
}

inline std::vector<std::string> titlesOf(const core::VaultFile& file,
                                         const platform::SecretBytes& key) {
  core::VaultData data = core::VaultData::fromJsonText(
      core::decryptVaultText(file.data, file.encryption.iv, file.encryption.tag, key));
  std::vector<std::string> titles;
  for (const core::VaultEntry& entry : data.entries) titles.push_back(entry.title);
  return titles;
}

inline std::vector<uint8_t> bytesOf(const platform::SecretBytes& key) {
  return {key.view().begin(), key.view().end()};
}

}  // namespace brimlode::testing
