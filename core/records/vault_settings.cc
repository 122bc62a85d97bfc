#include "core/records/vault_settings.h"

namespace brimlode::core {

Json VaultSettings::toJson() const {
  Json json = Json::object();
  json["clipboardClearSeconds"] = clipboardClearSeconds;
  json["autoLockMinutes"] = autoLockMinutes;
  json["defaultGenerator"] = defaultGenerator.toJson();
  if (!generatorHistory.empty()) {
    Json list = Json::array();
    for (const GeneratorHistoryItem& item : generatorHistory) list.push_back(item.toJson());
    json["generatorHistory"] = std::move(list);
  }
  return json;
}

VaultSettings VaultSettings::fromJson(const Json& json) {
  const JsonFields fields(json, "VaultSettings");
  const VaultSettings defaults;
  return VaultSettings{
      .clipboardClearSeconds =
          fields.integer("clipboardClearSeconds", defaults.clipboardClearSeconds),
      .autoLockMinutes = fields.integer("autoLockMinutes", defaults.autoLockMinutes),
      .defaultGenerator = fields.optionalRecord("defaultGenerator", &GeneratorOptions::fromJson)
                              .value_or(GeneratorOptions{}),
      .generatorHistory = fields.objectList<GeneratorHistoryItem>("generatorHistory",
                                                                  &GeneratorHistoryItem::fromJson),
  };
}

}  // namespace brimlode::core
