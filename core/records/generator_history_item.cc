#include "core/records/generator_history_item.h"

#include "platform/secret_bytes.h"

namespace brimlode::core {

GeneratorHistoryItem::~GeneratorHistoryItem() { platform::wipeText(password); }

void GeneratorHistoryItem::writeJson(JsonWriter& out) const {
  out.beginObject();
  out.member("password", password);
  out.member("generatedAt", generatedAt);
  out.member("length", length);
  out.member("charset", charset);
  out.endObject();
}

GeneratorHistoryItem GeneratorHistoryItem::fromJson(const JsonValue& json) {
  const JsonFields fields(json, "GeneratorHistoryItem");
  return GeneratorHistoryItem{
      .password = fields.text("password", ""),
      .generatedAt = fields.integer("generatedAt", 0),
      .length = fields.integer("length", 0),
      .charset = fields.text("charset", ""),
  };
}

}  // namespace brimlode::core
