#pragma once

#include <string_view>

#include "platform/secret_bytes.h"
#include "sharing/x25519_key_pair.h"

namespace brimlode::sharing {

// The salt of every key agreement of the service's clients (UTF-8, fixed).
inline constexpr std::string_view kKeyAgreementSalt = "Tavorine-KJ-r4";
// The info label of the member keys of a key rotation.
inline constexpr std::string_view kRotationInfoLabel = "Tavorine-Swerving-r4";

// The 32-byte AES-256 key that the own pair and the peer agree on: X25519, then HKDF-SHA256 with
// the fixed salt and the caller's info label. The shared secret is wiped before the key is handed
// out. Throws platform::FormatError for a peer key that is no base64, platform::ArgumentError
// "Peer public key must be 32 bytes, got <n>" for another length, and VaultCryptoException
// "Key-Wrapping fehlgeschlagen: ..." when no usable secret comes out (a peer key of low order
// gives the all-zero secret).
platform::SecretBytes deriveSharedWrappingKey(const X25519KeyPair& own, std::string_view infoLabel,
                                              std::string_view peerPublicKey);

}  // namespace brimlode::sharing
