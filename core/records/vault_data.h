#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/records/json_fields.h"
#include "core/records/json_writer.h"
#include "core/records/vault_entry.h"
#include "core/records/vault_settings.h"

namespace brimlode::core {

// The categories of a new vault, in this order.
const std::vector<std::string>& defaultVaultCategories();

// The decrypted payload of a vault. A new vault has no entries, the default categories and
// default settings; the reader gives an empty category list when "categories" is missing.
struct VaultData {
  std::vector<VaultEntry> entries{};
  std::vector<std::string> categories = defaultVaultCategories();
  VaultSettings settings{};

  // Copies of the favourite entries, and of the entries whose category is exactly the text, in
  // stored order. (The entry list filters its shared rows by the same rules instead of copying.)
  std::vector<VaultEntry> favoriteEntries() const;
  std::vector<VaultEntry> entriesInCategory(std::string_view category) const;

  void writeJson(JsonWriter& out) const;
  static VaultData fromJson(const JsonValue& json);
  // Decodes the JSON text, which must hold an object; malformed text raises platform::FormatError.
  static VaultData fromJsonText(std::string_view text);
};

// The compact JSON text of data.toJson(): the exact text that is encrypted and checksummed.
std::string encodeVaultData(const VaultData& data);

// The tags of all entries, without duplicates, sorted by code unit (upper case before lower case).
std::vector<std::string> distinctTags(const VaultData& data);

}  // namespace brimlode::core
