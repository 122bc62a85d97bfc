/*
 * Turns Base32 text into bytes by shifting five bits per symbol into a small buffer and taking a
 * byte out whenever eight have gathered.
 */
#include "vault_ui/base32.h"

namespace brimlode::vault_ui {

namespace {

int base32Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= '2' && c <= '7') return c - '2' + 26;
  return -1;
}

}  // namespace

std::optional<std::vector<uint8_t>> decodeBase32(std::string_view text) {
  size_t end = text.find('=');
  if (end != std::string_view::npos && text.find_first_not_of('=', end) != std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view symbols = text.substr(0, end);
  std::vector<uint8_t> bytes;
  bytes.reserve(symbols.size() * 5 / 8);
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : symbols) {
    int value = base32Value(c);
    if (value < 0) return std::nullopt;
    buffer = (buffer << 5) | static_cast<uint32_t>(value);
    bits += 5;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<uint8_t>(buffer >> bits));
      // Keeps the bits not yet taken, at most 4 here. "MY" is 01100 11000: the byte 0x66 goes out
      // and two bits stay behind.
      buffer &= (1u << bits) - 1;
    }
  }
  return bytes;
}

}  // namespace brimlode::vault_ui
