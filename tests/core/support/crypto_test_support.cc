/*
 * Converts between bytes and hex text for tests, with two lowercase digits for each byte on
 * output.
 */
#include "tests/core/support/crypto_test_support.h"

#include <stdexcept>

namespace brimlode::core::testing {

std::vector<uint8_t> fromHex(std::string_view hex) {
  // An odd length would leave half a byte at the end, so it is refused before any conversion.
  if (hex.size() % 2 != 0) throw std::invalid_argument("odd hex length");
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

std::string toHex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t byte : bytes) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0f]);
  }
  return hex;
}

}  // namespace brimlode::core::testing
