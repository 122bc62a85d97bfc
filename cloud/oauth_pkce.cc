#include "cloud/oauth_pkce.h"

#include <cstdint>
#include <string_view>

#include "core/crypto/vault_crypto.h"
#include "platform/base64.h"
#include "platform/secret_bytes.h"
#include "platform/sha256.h"

namespace brimlode::cloud {

namespace {

constexpr std::string_view kStateAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kVerifierAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

// Each character uniformly from the alphabet: a random byte counts only below the largest
// multiple of the alphabet's length, so that no index comes up more often than another.
std::string randomText(std::string_view alphabet, size_t length) {
  const unsigned limit = 256 - 256 % alphabet.size();
  std::string text;
  while (text.size() < length) {
    platform::SecretBytes random = core::secureRandomBytes32();
    for (size_t i = 0; i < random.size() && text.size() < length; ++i) {
      unsigned byte = random.data()[i];
      if (byte < limit) text += alphabet[byte % alphabet.size()];
    }
  }
  return text;
}

}  // namespace

std::string generateOAuthState() { return randomText(kStateAlphabet, 32); }

std::string generatePkceVerifier() { return randomText(kVerifierAlphabet, 64); }

std::string pkceChallenge(const std::string& verifier) {
  std::string text = platform::base64Encode(platform::sha256Digest(verifier));
  std::string challenge;
  for (char c : text) {
    if (c == '+') {
      challenge += '-';
    } else if (c == '/') {
      challenge += '_';
    } else if (c != '=') {
      challenge += c;
    }
  }
  return challenge;
}

}  // namespace brimlode::cloud
