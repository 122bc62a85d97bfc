#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace brimlode::vault_ui {

// Decodes Base32 of RFC 4648 (upper-case alphabet A-Z, 2-7). Trailing "=" padding may be present
// or left out; the bits of a last incomplete group are dropped. Gives nothing for any character
// outside the alphabet (blanks and lower case included; callers upper-case first) or padding that
// is followed by other characters.
std::optional<std::vector<uint8_t>> decodeBase32(std::string_view text);

}  // namespace brimlode::vault_ui
