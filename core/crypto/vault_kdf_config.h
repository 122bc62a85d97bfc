#pragma once

#include <cstdint>
#include <string>

#include "core/records/json_fields.h"
#include "core/records/json_writer.h"

namespace brimlode::core {

// Argon2id parameters of a key derived from a password.
struct VaultKdfConfig {
  std::string algorithm = "argon2id";
  int64_t memory = 65536;  // KiB
  int64_t iterations = 3;
  int64_t parallelism = 4;
  std::string salt{};  // base64 of the salt bytes

  // Fresh parameters for a new vault or a re-wrap, with a new random salt.
  static VaultKdfConfig createDefault();

  void writeJson(JsonWriter& out) const;
  // "salt" is required: missing or null raises platform::FormatError.
  static VaultKdfConfig fromJson(const JsonValue& json);

  bool operator==(const VaultKdfConfig&) const = default;
};

}  // namespace brimlode::core
