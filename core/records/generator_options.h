#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/records/json_fields.h"
#include "core/records/json_writer.h"

namespace brimlode::core {

// Settings of the password generator.
struct GeneratorOptions {
  int64_t length = 20;
  bool uppercase = true;
  bool lowercase = true;
  bool digits = true;
  bool symbols = true;
  std::optional<std::string> excludeChars{};

  void writeJson(JsonWriter& out) const;
  static GeneratorOptions fromJson(const JsonValue& json);
};

}  // namespace brimlode::core
