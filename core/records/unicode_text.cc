#include "core/records/unicode_text.h"

#include <glib.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace brimlode::core {
namespace {

// Texts passing through here may be passwords: GLib's copies are wiped before they are freed.
struct WipeAndFreeChars {
  void operator()(gchar* text) const {
    OPENSSL_cleanse(text, std::strlen(text));
    g_free(text);
  }
};
using OwnedChars = std::unique_ptr<gchar, WipeAndFreeChars>;

OwnedChars validUtf8(std::string_view text) {
  // An empty view may have no characters at all behind it, which GLib refuses.
  if (text.empty()) return OwnedChars(g_strdup(""));
  return OwnedChars(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
}

bool isTrimmedSpace(gunichar c) {
  // The byte-order mark and the next-line control count as white space at the edges of a text.
  return g_unichar_isspace(c) || c == 0x85 || c == 0xFEFF;
}

}  // namespace

std::string_view trimmedText(std::string_view utf8) {
  if (!g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr)) return utf8;
  const char* begin = utf8.data();
  const char* end = begin + utf8.size();
  while (begin < end && isTrimmedSpace(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
  while (end > begin) {
    const char* last = g_utf8_find_prev_char(begin, end);
    if (last == nullptr || !isTrimmedSpace(g_utf8_get_char(last))) break;
    end = last;
  }
  return {begin, static_cast<size_t>(end - begin)};
}

std::u16string toUtf16(std::string_view utf8) {
  OwnedChars valid = validUtf8(utf8);
  glong units = 0;
  gunichar2* converted = g_utf8_to_utf16(valid.get(), -1, nullptr, &units, nullptr);
  if (converted == nullptr) return {};
  std::u16string text(reinterpret_cast<const char16_t*>(converted),
                      static_cast<std::size_t>(units));
  OPENSSL_cleanse(converted, static_cast<std::size_t>(units) * sizeof(gunichar2));
  g_free(converted);
  return text;
}

std::size_t utf16Length(std::string_view utf8) { return toUtf16(utf8).size(); }

std::string lowerCase(std::string_view utf8) {
  OwnedChars valid = validUtf8(utf8);
  OwnedChars lowered(g_utf8_strdown(valid.get(), -1));
  return std::string(lowered.get());
}

bool containsAsciiInRange(std::string_view utf8, char first, char last) {
  // Bytes of multi-byte UTF-8 sequences are all above 0x7F, so they never match.
  return std::any_of(utf8.begin(), utf8.end(), [&](char c) { return c >= first && c <= last; });
}

}  // namespace brimlode::core
