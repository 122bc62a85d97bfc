#include "core/records/vault_data.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

#include "core/records/json_text.h"
#include "core/records/unicode_text.h"

namespace brimlode::core {

const std::vector<std::string>& defaultVaultCategories() {
  static const std::vector<std::string> categories = {
      "Login", "Email", "Banking", "Social", "Shopping", "Development", "Sonstiges"};
  return categories;
}

void VaultData::writeJson(JsonWriter& out) const {
  out.beginObject();
  out.member("entries", entries);
  out.member("categories", categories);
  out.member("settings", settings);
  out.endObject();
}

VaultData VaultData::fromJson(const JsonValue& json) {
  const JsonFields fields(json, "VaultData");
  return VaultData{
      .entries = fields.objectList<VaultEntry>("entries", &VaultEntry::fromJson),
      .categories = fields.textList("categories"),
      .settings =
          fields.optionalRecord("settings", &VaultSettings::fromJson).value_or(VaultSettings{}),
  };
}

VaultData VaultData::fromJsonText(std::string_view text) {
  return fromJson(JsonDocument::parseObject(text, "VaultData").root());
}

std::vector<VaultEntry> VaultData::favoriteEntries() const {
  std::vector<VaultEntry> favorites;
  std::copy_if(entries.begin(), entries.end(), std::back_inserter(favorites),
               [](const VaultEntry& entry) { return entry.favorite; });
  return favorites;
}

std::vector<VaultEntry> VaultData::entriesInCategory(std::string_view category) const {
  std::vector<VaultEntry> inCategory;
  std::copy_if(entries.begin(), entries.end(), std::back_inserter(inCategory),
               [category](const VaultEntry& entry) { return entry.category == category; });
  return inCategory;
}

std::string encodeVaultData(const VaultData& data) { return jsonTextOf(data); }

std::vector<std::string> distinctTags(const VaultData& data) {
  // Ordered by UTF-16 code unit, which differs from the byte order of UTF-8 only where characters
  // beyond U+FFFF meet characters from U+E000 to U+FFFF.
  // The text itself is part of the key, so that two tags never collapse into one.
  std::set<std::pair<std::u16string, std::string>> ordered;
  for (const VaultEntry& entry : data.entries) {
    for (const std::string& tag : entry.tags) ordered.emplace(toUtf16(tag), tag);
  }
  std::vector<std::string> tags;
  tags.reserve(ordered.size());
  for (const auto& [codeUnits, tag] : ordered) tags.push_back(tag);
  return tags;
}

}  // namespace brimlode::core
