/*
 * Reads, writes and wipes the custom fields of an entry, and decides which kinds start out hidden.
 */
#include "core/records/custom_field.h"

#include "platform/secret_bytes.h"

namespace brimlode::core {

bool isHiddenByDefault(FieldType type) {
  return type == FieldType::password || type == FieldType::pin || type == FieldType::secret;
}

FieldType fieldTypeFromName(std::optional<std::string_view> name) {
  if (!name) return FieldType::text;
  return enumFromName<FieldType>(*name).value_or(FieldType::text);
}

CustomField::~CustomField() {
  // The declared destructor leaves the type without implicit moves, so moving a field copies its
  // strings, and each copy wipes its own when destroyed.
  platform::wipeText(label);
  platform::wipeText(value);
}

void CustomField::writeJson(JsonWriter& out) const {
  out.beginObject();
  out.member("label", label);
  out.member("value", value);
  out.member("hidden", hidden);
  out.member("type", enumName(type));
  out.endObject();
}

CustomField CustomField::fromJson(const JsonValue& json) {
  const JsonFields fields(json, "CustomField");
  std::string label = fields.text("label", "");
  std::string value = fields.text("value", "");
  // Kept optional until the type is known, because the default depends on it: a "pin" field
  // without "hidden" is hidden, while an explicit false stays visible.
  const std::optional<bool> hidden =
      fields.has("hidden") ? std::optional(fields.boolean("hidden", false)) : std::nullopt;
  const FieldType type = fieldTypeFromName(fields.optionalText("type"));
  return CustomField{.label = std::move(label),
                     .value = std::move(value),
                     .hidden = hidden.value_or(isHiddenByDefault(type)),
                     .type = type};
}

}  // namespace brimlode::core
