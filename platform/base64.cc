#include "platform/base64.h"

#include <openssl/crypto.h>

#include <array>

#include "platform/brimlode_exception.h"

namespace brimlode::platform {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kInvalid = -1;

constexpr std::array<int8_t, 256> makeDecodeTable() {
  std::array<int8_t, 256> table{};
  table.fill(kInvalid);
  for (size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  }
  return table;
}

constexpr std::array<int8_t, 256> kDecodeTable = makeDecodeTable();

template <typename Out>
void decodeInto(std::string_view text, Out& out) {
  if (text.size() % 4 != 0) {
    throw FormatError("Invalid base64: length " + std::to_string(text.size()) +
                      " is not a multiple of 4");
  }
  size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const size_t dataLength = text.size() - padding;
  out.reserve(text.size() / 4 * 3);
  uint32_t buffer = 0;
  int bits = 0;
  for (size_t i = 0; i < dataLength; ++i) {
    const int8_t value = kDecodeTable[static_cast<uint8_t>(text[i])];
    if (value == kInvalid) {
      throw FormatError("Invalid base64: unexpected character at offset " + std::to_string(i));
    }
    buffer = (buffer << 6) | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<typename Out::value_type>((buffer >> bits) & 0xFF));
    }
  }
}

}  // namespace

std::string base64Encode(std::span<const uint8_t> bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group =
        (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) text.push_back(kAlphabet[(group >> shift) & 0x3F]);
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    uint32_t group = uint32_t{bytes[i]} << 16;
    if (rest == 2) group |= uint32_t{bytes[i + 1]} << 8;
    text.push_back(kAlphabet[(group >> 18) & 0x3F]);
    text.push_back(kAlphabet[(group >> 12) & 0x3F]);
    text.push_back(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
    text.push_back('=');
  }
  return text;
}

std::string base64Encode(std::string_view bytes) {
  return base64Encode(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> base64Decode(std::string_view text) {
  std::vector<uint8_t> bytes;
  decodeInto(text, bytes);
  return bytes;
}

std::string base64DecodeToString(std::string_view text) {
  std::string bytes;
  decodeInto(text, bytes);
  return bytes;
}

SecretBytes base64DecodeSecret(std::string_view text) {
  std::vector<uint8_t> bytes;
  // Reserved once so that no reallocation leaves an unwiped copy behind.
  bytes.reserve(text.size() / 4 * 3);
  struct WipeCapacity {
    std::vector<uint8_t>& bytes;
    ~WipeCapacity() { OPENSSL_cleanse(bytes.data(), bytes.capacity()); }
  } wipe{bytes};
  decodeInto(text, bytes);
  return SecretBytes(bytes);
}

}  // namespace brimlode::platform
