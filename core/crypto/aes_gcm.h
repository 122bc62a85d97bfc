#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "platform/secret_bytes.h"

namespace brimlode::core {

// AES-256-GCM as every vault seal uses it: 32-byte key, 12-byte random nonce, 16-byte tag;
// associated data only where a seal is bound to its place (the cloud's per-entry records).
inline constexpr size_t kAesGcmKeyLength = 32;
inline constexpr size_t kAesGcmNonceLength = 12;
inline constexpr size_t kAesGcmTagLength = 16;

struct AesGcmSealed {
  std::vector<uint8_t> ciphertext;  // as long as the plaintext
  std::array<uint8_t, kAesGcmNonceLength> nonce;
  std::array<uint8_t, kAesGcmTagLength> tag;
};

// The tag does not match: wrong key, or altered ciphertext, nonce or tag.
class AesGcmAuthenticationError : public std::runtime_error {
 public:
  AesGcmAuthenticationError() : std::runtime_error("AES-GCM authentication failed") {}
};

// Seals under a fresh random nonce. Throws std::invalid_argument for a key that is not 32 bytes
// and std::runtime_error when OpenSSL fails.
AesGcmSealed aesGcmSeal(const platform::SecretBytes& key, std::span<const uint8_t> plaintext,
                        std::span<const uint8_t> aad = {});

// Opens a seal. Throws AesGcmAuthenticationError when the tag does not match,
// std::invalid_argument for a key, nonce or tag of the wrong length and std::runtime_error when
// OpenSSL fails.
platform::SecretBytes aesGcmOpen(const platform::SecretBytes& key,
                                 std::span<const uint8_t> ciphertext,
                                 std::span<const uint8_t> nonce, std::span<const uint8_t> tag,
                                 std::span<const uint8_t> aad = {});

}  // namespace brimlode::core
