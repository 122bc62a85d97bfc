#include "core/vault_data.h"

#include <set>

#include "core/json_text.h"

namespace brimlode::core {

const std::vector<std::string>& defaultVaultCategories() {
  static const std::vector<std::string> categories = {
      "Login", "Email", "Banking", "Social", "Shopping", "Development", "Sonstiges"};
  return categories;
}

Json VaultData::toJson() const {
  Json list = Json::array();
  for (const VaultEntry& entry : entries) list.push_back(entry.toJson());
  Json json = Json::object();
  json["entries"] = std::move(list);
  json["categories"] = categories;
  json["settings"] = settings.toJson();
  return json;
}

VaultData VaultData::fromJson(const Json& json) {
  const JsonFields fields(json, "VaultData");
  return VaultData{
      .entries = fields.objectList<VaultEntry>("entries", &VaultEntry::fromJson),
      .categories = fields.textList("categories"),
      .settings =
          fields.optionalRecord("settings", &VaultSettings::fromJson).value_or(VaultSettings{}),
  };
}

VaultData VaultData::fromJsonText(std::string_view text) {
  return fromJson(parseJsonObject(text, "VaultData"));
}

std::string encodeVaultData(const VaultData& data) { return toCompactJson(data.toJson()); }

std::vector<std::string> distinctTags(const VaultData& data) {
  // std::string compares bytes; for UTF-8 that is the order of the code points.
  std::set<std::string> tags;
  for (const VaultEntry& entry : data.entries) tags.insert(entry.tags.begin(), entry.tags.end());
  return {tags.begin(), tags.end()};
}

}  // namespace brimlode::core
