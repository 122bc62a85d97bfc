/*
 * Wipes string values when they go and finds an entry's field by exact name, the first match
 * winning.
 */
#include "data_tools/kdbx/kdbx_database.h"

#include <openssl/crypto.h>

namespace brimlode::data_tools::kdbx {

// The whole capacity is wiped, since a shortened or moved-from string can leave old characters
// behind its end.
KdbxString::~KdbxString() { OPENSSL_cleanse(value.data(), value.capacity()); }

const std::string* KdbxEntry::string(std::string_view name) const {
  for (const KdbxString& field : strings) {
    if (field.key == name) return &field.value;
  }
  return nullptr;
}

}  // namespace brimlode::data_tools::kdbx
