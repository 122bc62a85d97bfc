#include "core/records/vault_settings.h"

namespace brimlode::core {

void VaultSettings::writeJson(JsonWriter& out) const {
  out.beginObject();
  out.member("clipboardClearSeconds", clipboardClearSeconds);
  out.member("autoLockMinutes", autoLockMinutes);
  out.member("defaultGenerator", defaultGenerator);
  if (!generatorHistory.empty()) out.member("generatorHistory", generatorHistory);
  out.endObject();
}

VaultSettings VaultSettings::fromJson(const JsonValue& json) {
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
