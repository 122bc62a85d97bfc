#include "core/recovery/recovery_code.h"

#include <glib.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/crypto/vault_crypto.h"
#include "core/records/exceptions.h"
#include "core/records/unicode_text.h"
#include "core/recovery/bip39_english_words.h"
#include "platform/argument_error.h"
#include "platform/brimlode_exception.h"

namespace brimlode::core {
namespace {

constexpr std::size_t kBitsPerWord = 11;
constexpr std::size_t kLongestWordLength = 8;
// 256 entropy bits and the 8 checksum bits.
constexpr std::size_t kCodeBytes = kRecoveryEntropyBytes + 1;
constexpr std::string_view kSeedSalt = "mnemonic";
constexpr int kSeedIterations = 2048;

unsigned readBits(std::span<const std::uint8_t> code, std::size_t firstBit) {
  unsigned value = 0;
  for (std::size_t bit = firstBit; bit < firstBit + kBitsPerWord; ++bit) {
    value = (value << 1) | ((code[bit / 8] >> (7 - bit % 8)) & 1u);
  }
  return value;
}

void writeBits(std::span<std::uint8_t> code, std::size_t firstBit, unsigned value) {
  for (std::size_t i = 0; i < kBitsPerWord; ++i) {
    std::size_t bit = firstBit + i;
    if ((value >> (kBitsPerWord - 1 - i)) & 1u) {
      code[bit / 8] = static_cast<std::uint8_t>(code[bit / 8] | (0x80u >> (bit % 8)));
    }
  }
}

std::uint8_t checksumOf(std::span<const std::uint8_t> entropy) {
  std::array<std::uint8_t, 32> digest = sha256Bytes(entropy);
  return digest[0];
}

std::vector<std::string_view> splitAtBlanks(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    std::size_t blank = text.find(' ');
    words.push_back(text.substr(0, blank));
    if (blank == std::string_view::npos) break;
    text.remove_prefix(blank + 1);
  }
  return words;
}

unsigned wordIndex(std::string_view word) {
  const auto& words = bip39EnglishWords();
  auto found = std::find(words.begin(), words.end(), word);
  if (found == words.end()) {
    throw platform::FormatError("Unknown word in recovery code: \"" + std::string(word) + "\"");
  }
  return static_cast<unsigned>(found - words.begin());
}

}  // namespace

std::string normaliseRecoveryWords(std::string_view text) {
  std::string lowered = lowerCase(text);
  std::string normalised;
  normalised.reserve(lowered.size());
  bool pendingBlank = false;
  for (const gchar* at = lowered.c_str(); *at != '\0'; at = g_utf8_next_char(at)) {
    if (g_unichar_isspace(g_utf8_get_char(at))) {
      pendingBlank = !normalised.empty();
      continue;
    }
    if (pendingBlank) normalised.push_back(' ');
    pendingBlank = false;
    normalised.append(at, static_cast<std::size_t>(g_utf8_next_char(at) - at));
  }
  platform::wipeText(lowered);
  return normalised;
}

platform::SecretBytes decodeRecoveryCode(std::string_view text) {
  std::string normalised = normaliseRecoveryWords(text);
  platform::WipeOnExit wipeNormalised(normalised);
  std::vector<std::string_view> words = splitAtBlanks(normalised);
  if (words.size() != kRecoveryWordCount) {
    throw platform::FormatError("Recovery code must contain exactly 24 words.");
  }
  platform::SecretBytes code(kCodeBytes);
  for (std::size_t i = 0; i < words.size(); ++i) {
    writeBits(code.mutableView(), i * kBitsPerWord, wordIndex(words[i]));
  }
  platform::SecretBytes entropy(code.view().first(kRecoveryEntropyBytes));
  if (checksumOf(entropy.view()) != code.view().back()) {
    throw platform::FormatError("Recovery code checksum is invalid.");
  }
  return entropy;
}

std::string encodeRecoveryMnemonic(std::span<const std::uint8_t> entropy) {
  if (entropy.size() != kRecoveryEntropyBytes) {
    throw platform::ArgumentError("Entropy must be exactly 32 bytes for 24-word recovery code.");
  }
  platform::SecretBytes code(kCodeBytes);
  std::copy(entropy.begin(), entropy.end(), code.data());
  code.mutableView().back() = checksumOf(entropy);

  const auto& words = bip39EnglishWords();
  std::string mnemonic;
  // Sized up front so that the words are never copied to a reallocated buffer left unwiped.
  mnemonic.reserve(kRecoveryWordCount * (kLongestWordLength + 1));
  for (std::size_t i = 0; i < kRecoveryWordCount; ++i) {
    if (i > 0) mnemonic.push_back(' ');
    mnemonic.append(words[readBits(code.view(), i * kBitsPerWord)]);
  }
  return mnemonic;
}

std::string generateRecoveryCode() {
  static_assert(kRecoveryEntropyBytes == 32);
  platform::SecretBytes entropy;
  try {
    entropy = secureRandomBytes32();
  } catch (const std::runtime_error&) {
    throw VaultCryptoException("Zufallsdaten konnten nicht erzeugt werden.");
  }
  return encodeRecoveryMnemonic(entropy.view());
}

bool validateRecoveryCode(std::string_view text) {
  try {
    decodeRecoveryCode(text);
    return true;
  } catch (const platform::FormatError&) {
    return false;
  }
}

std::array<std::uint8_t, 32> sha256Bytes(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, 32> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
    throw VaultCryptoException("SHA-256-Berechnung fehlgeschlagen.");
  }
  return digest;
}

platform::SecretBytes recoverySeedFromWords(std::string_view text) {
  decodeRecoveryCode(text);  // rejects invalid words; the entropy itself is not needed
  std::string normalised = normaliseRecoveryWords(text);
  platform::WipeOnExit wipeNormalised(normalised);
  platform::SecretBytes seed(kRecoverySeedBytes);
  if (PKCS5_PBKDF2_HMAC(normalised.data(), static_cast<int>(normalised.size()),
                        reinterpret_cast<const unsigned char*>(kSeedSalt.data()),
                        static_cast<int>(kSeedSalt.size()), kSeedIterations, EVP_sha512(),
                        static_cast<int>(seed.size()), seed.data()) != 1) {
    throw VaultCryptoException("Recovery-Seed konnte nicht abgeleitet werden.");
  }
  return seed;
}

platform::SecretBytes recoverySecretFromWords(std::string_view text) {
  platform::SecretBytes seed = recoverySeedFromWords(text);
  // Base64 of 64 bytes is 88 characters; EVP_EncodeBlock adds a terminating NUL.
  constexpr std::size_t kSecretLength = 4 * ((kRecoverySeedBytes + 2) / 3);
  platform::SecretBytes encoded(kSecretLength + 1);
  EVP_EncodeBlock(encoded.data(), seed.data(), static_cast<int>(seed.size()));
  return platform::SecretBytes(encoded.view().first(kSecretLength));
}

void wipeBytes(std::span<std::uint8_t> bytes) { OPENSSL_cleanse(bytes.data(), bytes.size()); }

}  // namespace brimlode::core
