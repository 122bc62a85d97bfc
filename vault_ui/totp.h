#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/records/totp_config.h"

namespace brimlode::vault_ui {

enum class OtpAlgorithm { sha1, sha256, sha512 };

// "SHA256" and "SHA512" in any case select those hashes; every other text (also "SHA-256" and
// the empty text) selects SHA-1.
OtpAlgorithm parseOtpAlgorithm(std::string_view text);

// What a code that cannot be made is shown as.
inline constexpr char kTotpPlaceholder[] = "------";

// HOTP of RFC 4226: the HMAC of the 8-byte big-endian counter, truncated dynamically to 31 bits,
// modulo 10^digits, padded with "0" to `digits`. Digits must be 1..10.
std::string hotpCode(std::span<const uint8_t> key, uint64_t counter, OtpAlgorithm algorithm,
                     int digits);

// TOTP of RFC 6238 for the configuration at a time in seconds since the epoch. A digit count of
// 0 or less counts as 6. Throws platform::ArgumentError when the secret does not decode to at
// least one byte, the period is below 1 or the digit count is above 10.
std::string totpCodeAt(const core::TotpConfig& config, int64_t unixSeconds);

// The code for the time of platform::currentClock(); throws as totpCodeAt.
std::string currentTotpCode(const core::TotpConfig& config);
// The same, but kTotpPlaceholder where the code cannot be made; never throws.
std::string currentTotpCodeOrPlaceholder(const core::TotpConfig& config);

}  // namespace brimlode::vault_ui
