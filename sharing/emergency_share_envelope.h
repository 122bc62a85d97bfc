#pragma once

#include <string>

#include "sharing/shamir_split.h"
#include "sharing/x25519_key_pair.h"

namespace brimlode::sharing {

// The share sealed for a contact: AES-256-GCM under the key that the own pair and the contact's
// public key agree on with the info label "emergency-share-v1", given as the standard base64 of
// the UTF-8 JSON {"v": 1, "senderPub", "ct", "iv", "tag"} in this order. The agreed key is wiped
// on every path.
std::string encryptEmergencyShare(const std::string& contactPublicKey,
                                  const X25519KeyPair& ownKeyPair, const ShamirShare& share);

}  // namespace brimlode::sharing
