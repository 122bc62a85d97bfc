#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/records/enumerations.h"
#include "core/records/json_fields.h"
#include "core/records/json_writer.h"

namespace brimlode::core {

// An additional labelled value of an entry.
struct CustomField {
  std::string label{};
  std::string value{};
  bool hidden = false;
  FieldType type = FieldType::text;

  void writeJson(JsonWriter& out) const;
  // A missing or unknown "type" gives text; a missing "hidden" is true for the secret kinds
  // (password, pin, secret) and false for the others.
  static CustomField fromJson(const JsonValue& json);

  // Label and value are overwritten with zeros.
  ~CustomField();

  bool operator==(const CustomField&) const = default;
};

// True for the kinds whose values are secrets: password, pin and secret.
bool isHiddenByDefault(FieldType type);

// The first FieldType with that name; text for an absent or unknown name.
FieldType fieldTypeFromName(std::optional<std::string_view> name);

}  // namespace brimlode::core
