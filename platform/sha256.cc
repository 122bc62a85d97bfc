#include "platform/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

#include <fmt/format.h>

namespace brimlode::platform {

std::array<uint8_t, 32> sha256Digest(std::string_view bytes) {
  std::array<uint8_t, 32> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != digest.size()) {
    throw std::runtime_error("SHA-256 failed");
  }
  return digest;
}

std::string sha256Hex(std::string_view bytes) {
  std::string hex;
  for (uint8_t byte : sha256Digest(bytes)) hex += fmt::format("{:02x}", byte);
  return hex;
}

}  // namespace brimlode::platform
