#include "core/records/vault_name.h"

#include <glib.h>

#include "core/records/exceptions.h"
#include "core/records/unicode_text.h"

namespace brimlode::core {

namespace {

constexpr size_t kMaxVaultNameLength = 50;

}  // namespace

std::string checkedVaultName(std::string_view name) {
  std::string_view result;
  if (g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) {
    result = trimmedText(name);
  }
  size_t length = utf16Length(result);
  if (length == 0 || length > kMaxVaultNameLength) {
    throw LocalStorageException("Tresor-Name muss 1-50 Zeichen lang sein.");
  }
  return std::string(result);
}

}  // namespace brimlode::core
