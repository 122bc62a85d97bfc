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

[[noreturn]] void throwUnexpectedCharacter(std::string_view text, size_t from) {
  size_t offset = from;
  while (kDecodeTable[static_cast<uint8_t>(text[offset])] != kInvalid) ++offset;
  throw FormatError("Invalid base64: unexpected character at offset " + std::to_string(offset));
}

// Decodes four characters at a time into the bytes already sized for them.
template <typename Out>
void decodeInto(std::string_view text, Out& out) {
  if (text.size() % 4 != 0) {
    throw FormatError("Invalid base64: length " + std::to_string(text.size()) +
                      " is not a multiple of 4");
  }
  size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const size_t dataLength = text.size() - padding;
  const size_t fullGroups = dataLength / 4;
  const size_t restCharacters = dataLength % 4;  // 0, 2 or 3 (with padding), never 1
  out.resize(fullGroups * 3 + (restCharacters == 0 ? 0 : restCharacters - 1));
  const auto value = [&](size_t i) { return kDecodeTable[static_cast<uint8_t>(text[i])]; };
  auto* bytes = out.data();
  for (size_t group = 0; group < fullGroups; ++group) {
    const size_t i = group * 4;
    const int8_t a = value(i), b = value(i + 1), c = value(i + 2), d = value(i + 3);
    if ((a | b | c | d) < 0) throwUnexpectedCharacter(text, i);
    const uint32_t bits = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | d;
    bytes[group * 3] = static_cast<typename Out::value_type>(bits >> 16);
    bytes[group * 3 + 1] = static_cast<typename Out::value_type>((bits >> 8) & 0xFF);
    bytes[group * 3 + 2] = static_cast<typename Out::value_type>(bits & 0xFF);
  }
  if (restCharacters == 0) return;
  const size_t i = fullGroups * 4;
  uint32_t bits = 0;
  for (size_t k = 0; k < restCharacters; ++k) {
    const int8_t v = value(i + k);
    if (v < 0) throwUnexpectedCharacter(text, i + k);
    bits = (bits << 6) | static_cast<uint32_t>(v);
  }
  bits <<= 6 * (4 - restCharacters);
  bytes[fullGroups * 3] = static_cast<typename Out::value_type>(bits >> 16);
  if (restCharacters == 3) {
    bytes[fullGroups * 3 + 1] = static_cast<typename Out::value_type>((bits >> 8) & 0xFF);
  }
}

}  // namespace

std::string base64Encode(std::span<const uint8_t> bytes) {
  std::string text((bytes.size() + 2) / 3 * 4, '=');
  char* out = text.data();
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3, out += 4) {
    const uint32_t group =
        (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out[0] = kAlphabet[group >> 18];
    out[1] = kAlphabet[(group >> 12) & 0x3F];
    out[2] = kAlphabet[(group >> 6) & 0x3F];
    out[3] = kAlphabet[group & 0x3F];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    uint32_t group = uint32_t{bytes[i]} << 16;
    if (rest == 2) group |= uint32_t{bytes[i + 1]} << 8;
    out[0] = kAlphabet[(group >> 18) & 0x3F];
    out[1] = kAlphabet[(group >> 12) & 0x3F];
    if (rest == 2) out[2] = kAlphabet[(group >> 6) & 0x3F];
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
