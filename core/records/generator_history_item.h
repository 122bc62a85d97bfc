#pragma once

#include <cstdint>
#include <string>

#include "core/records/json_fields.h"
#include "core/records/json_writer.h"

namespace brimlode::core {

// A password the generator made, kept in the vault's history.
struct GeneratorHistoryItem {
  std::string password{};
  int64_t generatedAt = 0;  // ms since the epoch
  int64_t length = 0;
  std::string charset{};  // short description of the character classes used

  // The password is overwritten with zeros.
  ~GeneratorHistoryItem();

  void writeJson(JsonWriter& out) const;
  static GeneratorHistoryItem fromJson(const JsonValue& json);
};

}  // namespace brimlode::core
