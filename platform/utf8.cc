#include "platform/utf8.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/brimlode_exception.h"

namespace brimlode::platform {

namespace {

constexpr uint64_t kHighBits = 0x8080808080808080ULL;

bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Length of the sequence that starts at `bytes[i]`, or 0 when it is malformed.
size_t sequenceLength(std::string_view bytes, size_t i) {
  const auto at = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
  const uint8_t lead = at(i);
  if (lead < 0x80) return 1;
  size_t length = 0;
  // The allowed range of the second byte rules out overlong forms, surrogates and values above
  // U+10FFFF.
  uint8_t secondMin = 0x80, secondMax = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondMin = 0xA0;
    if (lead == 0xED) secondMax = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondMin = 0x90;
    if (lead == 0xF4) secondMax = 0x8F;
  } else {
    return 0;
  }
  if (i + length > bytes.size()) return 0;
  if (at(i + 1) < secondMin || at(i + 1) > secondMax) return 0;
  for (size_t k = i + 2; k < i + length; ++k) {
    if (!isContinuation(at(k))) return 0;
  }
  return length;
}

// Offset of the first malformed byte, or bytes.size() when all is well. Runs of ASCII, most of a
// vault, are passed over eight bytes at a time.
size_t firstInvalidOffset(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    uint64_t word = 0;
    if (i + 8 <= bytes.size()) {
      std::memcpy(&word, bytes.data() + i, sizeof(word));
      if ((word & kHighBits) == 0) {
        i += sizeof(word);
        continue;
      }
    }
    const size_t length = sequenceLength(bytes, i);
    if (length == 0) return i;
    i += length;
  }
  return i;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) { return firstInvalidOffset(bytes) == bytes.size(); }

void requireValidUtf8(std::string_view bytes, std::string_view what) {
  const size_t offset = firstInvalidOffset(bytes);
  if (offset != bytes.size()) {
    throw FormatError(std::string(what) + ": malformed UTF-8 at offset " + std::to_string(offset));
  }
}

}  // namespace brimlode::platform
