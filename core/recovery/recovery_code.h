#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/secret_bytes.h"

namespace brimlode::core {

// The recovery code: 24 words of the BIP39 English list that encode 256 bits of entropy and an
// 8-bit checksum, and the 64-byte BIP39 seed (empty passphrase) derived from them.
inline constexpr std::size_t kRecoveryEntropyBytes = 32;
inline constexpr std::size_t kRecoveryWordCount = 24;
inline constexpr std::size_t kRecoverySeedBytes = 64;

// Lower-cased and trimmed, every run of white space replaced by one blank.
std::string normaliseRecoveryWords(std::string_view text);

// The 32 entropy bytes of a recovery code; throws platform::FormatError for a wrong word count,
// an unknown word or a bad checksum.
platform::SecretBytes decodeRecoveryCode(std::string_view text);

// The 24-word text of 32 entropy bytes; throws platform::ArgumentError for another length.
std::string encodeRecoveryMnemonic(std::span<const std::uint8_t> entropy);

// A new recovery code from 32 bytes of the secure random source. OpenSSL failures here and below
// raise VaultCryptoException.
std::string generateRecoveryCode();

// Whether the text decodes as a recovery code.
bool validateRecoveryCode(std::string_view text);

std::array<std::uint8_t, 32> sha256Bytes(std::span<const std::uint8_t> bytes);

// The 64-byte seed (PBKDF2-HMAC-SHA512 of the normalised words, salt "mnemonic", 2048
// iterations); throws platform::FormatError for an invalid code.
platform::SecretBytes recoverySeedFromWords(std::string_view text);

// The recovery secret: the standard base64 text of the seed (88 characters), used as the password
// from which each vault's recovery key is derived. Throws platform::FormatError for an invalid
// code.
platform::SecretBytes recoverySecretFromWords(std::string_view text);

// Overwrites every byte with zero in a way the compiler cannot drop.
void wipeBytes(std::span<std::uint8_t> bytes);

}  // namespace brimlode::core
