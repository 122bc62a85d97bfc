#pragma once

#include <cstdint>
#include <string>

#include "core/records/json_fields.h"
#include "core/records/json_writer.h"

namespace brimlode::core {

// The sync block of a vault file: when and where the file was last written, and the checksum of
// its payload.
struct VaultSyncInfo {
  int64_t lastModified = 0;  // ms since the epoch
  std::string deviceId{};
  std::string checksum{};  // base64 of the SHA-256 of the payload's JSON text

  void writeJson(JsonWriter& out) const;
  // "lastModified" may also be an ISO-8601 text; an unparsable text or any other value reads
  // as 0.
  static VaultSyncInfo fromJson(const JsonValue& json);

  bool operator==(const VaultSyncInfo&) const = default;
};

}  // namespace brimlode::core
