/*
 * Makes invitation codes and turns a code into two independent values: a hash to look it up by and
 * a key to wrap with. Both start from the normalised form, so lower case or missing dashes make no
 * difference.
 */
#include "sharing/invitation_code.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <span>

#include "core/crypto/openssl_error.h"
#include "platform/base64.h"
#include "sharing/hkdf_sha256.h"

namespace brimlode::sharing {

namespace {

// I, O, 0 and 1 are left out, as they are easily mistaken for each other.
constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr size_t kSymbols = 16;
constexpr size_t kGroup = 4;
// Salt and info enter each derived key; changing either makes keys wrapped earlier impossible to
// open.
constexpr std::string_view kSalt = "Tavorine-Bidmessage-r4";
constexpr std::string_view kInfo = "vault-key-wrapping";

}  // namespace

std::string generateInvitationCode() {
  static_assert(kAlphabet.size() == 32, "a symbol is five bits of one random byte");
  platform::SecretBytes random(kSymbols);
  if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
    core::throwOpenSslError("invitation code");
  }
  std::string code;
  for (size_t i = 0; i < kSymbols; ++i) {
    if (i > 0 && i % kGroup == 0) code += '-';
    // 256 is a multiple of 32, so the low five bits are uniform. The byte 0x25 gives index 5, the
    // symbol F.
    code += kAlphabet[random.data()[i] & 0x1F];
  }
  return code;
}

std::string normaliseInvitationCode(std::string_view code) {
  std::string normal;
  for (char c : code) {
    // Only the dash is dropped, so "ab-c2" becomes "ABC2", while a space stays and changes hash
    // and key.
    if (c == '-') continue;
    normal += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return normal;
}

std::string invitationCodeHash(std::string_view code) {
  const std::string normal = normaliseInvitationCode(code);
  std::array<uint8_t, 32> digest{};
  unsigned int length = 0;
  if (EVP_Digest(normal.data(), normal.size(), digest.data(), &length, EVP_sha256(), nullptr) !=
      1) {
    core::throwOpenSslError("code hash");
  }
  return platform::base64Encode(std::span<const uint8_t>(digest.data(), length));
}

platform::SecretBytes deriveInvitationKey(std::string_view code) {
  // The holder of the normalised code is wiped when it goes, also when the derivation throws.
  const platform::SecretBytes input =
      platform::SecretBytes::takeText(normaliseInvitationCode(code));
  return hkdfSha256(
      input, kSalt,
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kInfo.data()), kInfo.size()), 32);
}

}  // namespace brimlode::sharing
