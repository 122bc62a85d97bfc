/*
 * Turns a TOTP configuration and a time into the digits to show. The time is divided into periods,
 * the period's number becomes the HOTP counter, and the HMAC of that counter under the decoded
 * secret is cut down to decimal digits. Configurations that give no code throw on the way, and
 * only the outermost function turns that into the placeholder. Nothing is kept between calls.
 */
#include "vault_ui/totp.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>

#include "platform/argument_error.h"
#include "platform/clock.h"
#include "vault_ui/base32.h"

namespace brimlode::vault_ui {

namespace {

// A truncated value has 31 bits, so at most 10 decimal digits.
constexpr int kMaxDigits = 10;
constexpr int kDefaultDigits = 6;

// Changes a to z only, whatever the locale; other bytes, such as those of UTF-8 letters, stay as
// they are.
std::string upperCaseAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

const EVP_MD* digestOf(OtpAlgorithm algorithm) {
  switch (algorithm) {
    case OtpAlgorithm::sha256:
      return EVP_sha256();
    case OtpAlgorithm::sha512:
      return EVP_sha512();
    case OtpAlgorithm::sha1:
      break;
  }
  return EVP_sha1();
}

}  // namespace

OtpAlgorithm parseOtpAlgorithm(std::string_view text) {
  std::string upper = upperCaseAscii(text);
  if (upper == "SHA256") return OtpAlgorithm::sha256;
  if (upper == "SHA512") return OtpAlgorithm::sha512;
  return OtpAlgorithm::sha1;
}

std::string hotpCode(std::span<const uint8_t> key, uint64_t counter, OtpAlgorithm algorithm,
                     int digits) {
  if (digits < 1 || digits > kMaxDigits) {
    throw platform::ArgumentError("HOTP digit count out of range");
  }
  // Filled from the end, lowest byte first: counter 258 gives six zero bytes, then 1 and 2.
  std::array<uint8_t, 8> message{};
  for (int i = 7; i >= 0; --i) {
    message[static_cast<size_t>(i)] = static_cast<uint8_t>(counter & 0xff);
    counter >>= 8;
  }
  std::array<uint8_t, EVP_MAX_MD_SIZE> mac{};
  unsigned int macLength = 0;
  if (HMAC(digestOf(algorithm), key.data(), static_cast<int>(key.size()), message.data(),
           message.size(), mac.data(), &macLength) == nullptr) {
    throw platform::ArgumentError("HOTP HMAC failed");
  }
  // The last byte's low four bits give an offset of 0 to 15, so the four bytes read end at index
  // 18 at most, inside even SHA-1's 20 bytes. The 0x7f drops the top bit, which keeps the value
  // below 2^31.
  size_t offset = mac[macLength - 1] & 0x0f;
  uint64_t truncated = (static_cast<uint64_t>(mac[offset] & 0x7f) << 24) |
                       (static_cast<uint64_t>(mac[offset + 1]) << 16) |
                       (static_cast<uint64_t>(mac[offset + 2]) << 8) |
                       static_cast<uint64_t>(mac[offset + 3]);
  // 64 bits wide, because 10 digits need 10^10. With 6 digits, 1094007082 leaves 7082, which is
  // padded to "007082".
  uint64_t modulus = 1;
  for (int i = 0; i < digits; ++i) modulus *= 10;
  std::string code = std::to_string(truncated % modulus);
  return std::string(static_cast<size_t>(digits) - code.size(), '0') + code;
}

std::string totpCodeAt(const core::TotpConfig& config, int64_t unixSeconds) {
  if (config.period < 1) throw platform::ArgumentError("TOTP period below one second");
  int64_t digits = config.digits <= 0 ? kDefaultDigits : config.digits;
  // Checked before the narrowing to int below, which could turn a huge count into one that looks
  // valid.
  if (digits > kMaxDigits) throw platform::ArgumentError("TOTP digit count above 10");
  // Upper-cased first, so that a secret typed in lower case gives the same key.
  std::optional<std::vector<uint8_t>> key = decodeBase32(upperCaseAscii(config.secret));
  if (!key || key->empty()) throw platform::ArgumentError("TOTP secret is no Base32 key");
  // With a period of 30, seconds 30 to 59 give counter 1 and second 60 gives 2. Rounding down puts
  // second -1 into period -1 instead of period 0.
  auto counter = static_cast<uint64_t>(platform::floorDiv(unixSeconds, config.period));
  return hotpCode(*key, counter, parseOtpAlgorithm(config.algorithm), static_cast<int>(digits));
}

std::string currentTotpCode(const core::TotpConfig& config) {
  return totpCodeAt(config, platform::floorDiv(platform::currentTimeMs(), 1000));
}

std::string currentTotpCodeOrPlaceholder(const core::TotpConfig& config) {
  try {
    return currentTotpCode(config);
  } catch (const std::exception&) {
    return kTotpPlaceholder;
  }
}

}  // namespace brimlode::vault_ui
