#include "core/records/generator_history_item.h"

namespace brimlode::core {

Json GeneratorHistoryItem::toJson() const {
  Json json = Json::object();
  json["password"] = password;
  json["generatedAt"] = generatedAt;
  json["length"] = length;
  json["charset"] = charset;
  return json;
}

GeneratorHistoryItem GeneratorHistoryItem::fromJson(const Json& json) {
  const JsonFields fields(json, "GeneratorHistoryItem");
  return GeneratorHistoryItem{
      .password = fields.text("password", ""),
      .generatedAt = fields.integer("generatedAt", 0),
      .length = fields.integer("length", 0),
      .charset = fields.text("charset", ""),
  };
}

}  // namespace brimlode::core
