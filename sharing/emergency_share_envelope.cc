/*
 * Seals one share for a contact under a key agreed from both parties' X25519 keys, and packs the
 * result as base64 text.
 */
#include "sharing/emergency_share_envelope.h"

#include <nlohmann/json.hpp>

#include "core/crypto/vault_crypto.h"
#include "platform/base64.h"
#include "sharing/shared_wrapping_key.h"

namespace brimlode::sharing {

std::string encryptEmergencyShare(const std::string& contactPublicKey,
                                  const X25519KeyPair& ownKeyPair, const ShamirShare& share) {
  platform::SecretBytes wrappingKey =
      deriveSharedWrappingKey(ownKeyPair, "emergency-share-v1", contactPublicKey);
  const core::CipherResult sealed = core::wrapVaultKey(share, wrappingKey);
  // The sender's public key travels unencrypted beside the sealed share, as the contact needs it
  // to agree on the same wrapping key.
  nlohmann::ordered_json envelope = {{"v", 1},
                                     {"senderPub", ownKeyPair.publicKey},
                                     {"ct", sealed.ciphertext},
                                     {"iv", sealed.iv},
                                     {"tag", sealed.tag}};
  return platform::base64Encode(envelope.dump());
}

}  // namespace brimlode::sharing
