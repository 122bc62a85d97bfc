/*
 * Declares hex helpers for tests; the SecretBytes overload passes its view on, so both give the
 * same text.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/secret_bytes.h"

namespace brimlode::core::testing {

std::vector<uint8_t> fromHex(std::string_view hex);
std::string toHex(std::span<const uint8_t> bytes);
inline std::string toHex(const platform::SecretBytes& bytes) { return toHex(bytes.view()); }

}  // namespace brimlode::core::testing
