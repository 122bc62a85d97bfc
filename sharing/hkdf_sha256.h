#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/secret_bytes.h"

namespace brimlode::sharing {

// HKDF with HMAC-SHA-256 (RFC 5869): `length` bytes from the input key material, salt and info.
// Throws std::runtime_error when OpenSSL fails (a length above 255 * 32 among others).
platform::SecretBytes hkdfSha256(const platform::SecretBytes& inputKey, std::string_view salt,
                                 std::span<const uint8_t> info, size_t length);

}  // namespace brimlode::sharing
