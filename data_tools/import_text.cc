/*
 * Prepares imported text, held as UTF-8 bytes: white space is trimmed at both ends, and overlong
 * values are cut at a limit counted in UTF-16 units. The two jobs are independent of each other
 * and keep no state.
 */
#include "data_tools/import_text.h"

#include <glib.h>

namespace brimlode::data_tools {

namespace {

bool isTrimmedSpace(gunichar c) { return g_unichar_isspace(c) || c == 0xFEFF || c == 0x85; }

// The length of the UTF-8 sequence that begins with this byte (1 for a stray byte).
size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

// The result points into the caller's text and is valid only as long as that is; trimImportText
// makes an owned copy. Text of nothing but white space gives an empty view.
std::string_view trimmedImportView(std::string_view text) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  while (begin < end) {
    gunichar c = g_utf8_get_char_validated(begin, end - begin);
    // GLib reports invalid and incomplete sequences as (gunichar)-1 and -2, both above the last
    // code point, so trimming stops at broken bytes and keeps them.
    if (c >= 0x110000 || !isTrimmedSpace(c)) break;
    begin = g_utf8_next_char(begin);
  }
  while (end > begin) {
    const char* previous = g_utf8_find_prev_char(begin, end);
    if (previous == nullptr) break;
    gunichar c = g_utf8_get_char_validated(previous, end - previous);
    if (c >= 0x110000 || !isTrimmedSpace(c)) break;
    end = previous;
  }
  return std::string_view(begin, static_cast<size_t>(end - begin));
}

std::string trimImportText(std::string_view text) { return std::string(trimmedImportView(text)); }

std::string truncateImportText(std::string_view text) {
  // A UTF-8 byte is at most one UTF-16 unit.
  if (text.size() <= kMaxImportCellUnits) return std::string(text);
  size_t units = 0;
  size_t position = 0;
  while (position < text.size()) {
    size_t length = sequenceLength(static_cast<unsigned char>(text[position]));
    // A four-byte sequence is a surrogate pair in UTF-16. After 49,999 ASCII characters an emoji
    // would make 50,001 units, so the cut falls at byte 49,999.
    size_t width = length == 4 ? 2 : 1;
    if (units + width > kMaxImportCellUnits) {
      return std::string(text.substr(0, position)) + "… [gekürzt]";
    }
    units += width;
    position += length;
  }
  // Reached by texts that are long in bytes only: 30,000 "ä" are 60,000 bytes but 30,000 units.
  return std::string(text);
}

}  // namespace brimlode::data_tools
