#pragma once

#include <cstdint>
#include <string>

#include "core/records/json_fields.h"
#include "core/records/json_writer.h"

namespace brimlode::core {

// The one-time-password block of an entry, as entered; the values are not validated here.
struct TotpConfig {
  std::string secret{};  // Base32
  std::string algorithm = "SHA1";
  int64_t digits = 6;
  int64_t period = 30;  // seconds

  void writeJson(JsonWriter& out) const;
  static TotpConfig fromJson(const JsonValue& json);

  // The secret is overwritten with zeros.
  ~TotpConfig();

  bool operator==(const TotpConfig&) const = default;
};

}  // namespace brimlode::core
