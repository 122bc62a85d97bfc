/*
 * Percent-encodes text byte by byte; the two public functions differ only in the punctuation they
 * keep and in how they write a blank.
 */
#include "data_tools/uri_encoding.h"

namespace brimlode::data_tools {

namespace {

bool isAsciiAlphanumeric(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string percentEncode(std::string_view text, std::string_view unreserved, bool blankAsPlus) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (isAsciiAlphanumeric(c) || unreserved.find(c) != std::string_view::npos) {
      out += c;
    } else if (c == ' ' && blankAsPlus) {
      out += '+';
    } else {
      // Made unsigned first, as a negative char would give an index outside kHex. "ü" is the bytes
      // C3 BC and becomes "%C3%BC".
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

}  // namespace

std::string encodeUriComponent(std::string_view text) {
  return percentEncode(text, "-_.!~*'()", false);
}

std::string encodeQueryComponent(std::string_view text) {
  return percentEncode(text, "-._~", true);
}

}  // namespace brimlode::data_tools
