/*
 * Turns the bytes of a text file into UTF-8 by trying encodings from the most to the least
 * specific. A failed attempt comes back as an empty optional, which lets decodeTextFile() go on to
 * the next one. The UTF-16 and Latin-1 decoders both write their characters through appendUtf8().
 */
#include "data_tools/text_decoding.h"

#include <cstdint>
#include <optional>

#include "platform/brimlode_exception.h"
#include "platform/utf8.h"

namespace brimlode::data_tools {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The value's size picks one to four bytes: U+20AC is below 0x10000 and becomes E2 82 AC.
// Surrogates are not filtered here, so decodeUtf16() replaces lone ones beforehand.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::string decodeUtf16(std::string_view bytes, bool lowByteFirst, const char* oddLengthMessage) {
  if (bytes.size() % 2 != 0) throw platform::FormatError(oddLengthMessage);
  auto unitAt = [&](size_t index) -> char32_t {
    auto first = static_cast<uint8_t>(bytes[2 * index]);
    auto second = static_cast<uint8_t>(bytes[2 * index + 1]);
    return lowByteFirst ? (char32_t{second} << 8 | first) : (char32_t{first} << 8 | second);
  };
  const size_t units = bytes.size() / 2;
  std::string text;
  text.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    char32_t unit = unitAt(i);
    // The bound on i + 1 keeps a high surrogate at the very end from reading past the input. For a
    // pair, ++i consumes the second unit too: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
    if (isHighSurrogate(unit) && i + 1 < units && isLowSurrogate(unitAt(i + 1))) {
      char32_t low = unitAt(++i);
      appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
      appendUtf8(text, kReplacementCharacter);
    } else {
      appendUtf8(text, unit);
    }
  }
  return text;
}

std::string decodeLatin1(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  // The cast keeps bytes from 0x80 up from turning negative where char is signed; E9 becomes C3
  // A9.
  for (char byte : bytes) appendUtf8(text, static_cast<uint8_t>(byte));
  return text;
}

std::optional<std::string> strictUtf8(std::string_view bytes) {
  if (!platform::isValidUtf8(bytes)) return std::nullopt;
  return std::string(bytes);
}

std::optional<std::string> utf16After(std::string_view bytes, std::string_view mark,
                                      std::string (*decode)(std::string_view)) {
  if (!bytes.starts_with(mark)) return std::nullopt;
  try {
    return decode(bytes.substr(mark.size()));
  } catch (const platform::FormatError&) {
    return std::nullopt;
  }
}

}  // namespace

std::string decodeUtf16Le(std::string_view bytes) {
  return decodeUtf16(bytes, true, "UTF-16 LE byte length must be even");
}

std::string decodeUtf16Be(std::string_view bytes) {
  return decodeUtf16(bytes, false, "UTF-16 BE byte length must be even");
}

std::string decodeTextFile(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    if (auto text = strictUtf8(bytes.substr(3))) return *text;
  }
  if (auto text = utf16After(bytes, "\xFF\xFE", decodeUtf16Le)) return *text;
  if (auto text = utf16After(bytes, "\xFE\xFF", decodeUtf16Be)) return *text;
  // After a rejected UTF-16 mark this step fails as well, since FF and FE never occur in UTF-8,
  // and the file ends up as Latin-1.
  if (auto text = strictUtf8(bytes)) return *text;
  return decodeLatin1(bytes);
}

}  // namespace brimlode::data_tools
