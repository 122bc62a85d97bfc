#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace brimlode::platform {

// The SHA-256 of the bytes.
std::array<uint8_t, 32> sha256Digest(std::string_view bytes);
// The SHA-256 of the bytes as 64 lowercase hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace brimlode::platform
