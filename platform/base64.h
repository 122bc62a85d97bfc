#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/secret_bytes.h"

namespace brimlode::platform {

// Standard base64 (RFC 4648 alphabet with "+" and "/"), always padded with "=".
std::string base64Encode(std::span<const uint8_t> bytes);
std::string base64Encode(std::string_view bytes);

// Strict decoding: the length must be a multiple of four, only the standard alphabet is allowed,
// "=" only as one or two final padding characters, and no white space. Anything else raises
// FormatError.
std::vector<uint8_t> base64Decode(std::string_view text);
std::string base64DecodeToString(std::string_view text);
// base64Decode into a secret buffer (a key); the intermediate bytes are wiped.
SecretBytes base64DecodeSecret(std::string_view text);

}  // namespace brimlode::platform
