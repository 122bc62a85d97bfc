#pragma once

#include <cstdint>
#include <vector>

#include "core/records/generator_history_item.h"
#include "core/records/generator_options.h"
#include "core/records/json_fields.h"
#include "core/records/json_writer.h"

namespace brimlode::core {

// Per-vault settings.
struct VaultSettings {
  int64_t clipboardClearSeconds = 30;
  int64_t autoLockMinutes = 5;  // 0 or less turns auto-lock off
  GeneratorOptions defaultGenerator{};
  std::vector<GeneratorHistoryItem> generatorHistory{};  // newest first

  void writeJson(JsonWriter& out) const;
  static VaultSettings fromJson(const JsonValue& json);
};

}  // namespace brimlode::core
