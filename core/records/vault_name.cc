#include "core/records/vault_name.h"

#include <glib.h>

#include "core/records/exceptions.h"
#include "core/records/unicode_text.h"

namespace brimlode::core {

namespace {

constexpr size_t kMaxVaultNameLength = 50;

bool isTrimmedSpace(gunichar c) {
  // The byte-order mark and the next-line control count as white space at the edges of a name.
  return g_unichar_isspace(c) || c == 0x85 || c == 0xFEFF;
}

std::string_view trimmed(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && isTrimmedSpace(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
  while (end > begin) {
    const char* last = g_utf8_find_prev_char(begin, end);
    if (last == nullptr || !isTrimmedSpace(g_utf8_get_char(last))) break;
    end = last;
  }
  return {begin, static_cast<size_t>(end - begin)};
}

}  // namespace

std::string checkedVaultName(std::string_view name) {
  std::string_view result;
  if (g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) {
    result = trimmed(name);
  }
  size_t length = utf16Length(result);
  if (length == 0 || length > kMaxVaultNameLength) {
    throw LocalStorageException("Tresor-Name muss 1-50 Zeichen lang sein.");
  }
  return std::string(result);
}

}  // namespace brimlode::core
