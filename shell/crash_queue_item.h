#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace brimlode::shell {

// A crash report waiting to be sent.
struct CrashQueueItem {
  nlohmann::ordered_json body;
  int64_t queuedAtMicros = 0;
  int attempts = 0;

  // "body", "queued_at" (ISO-8601 in UTC), "attempts".
  nlohmann::ordered_json toJson() const;
  // Strict: "body" an object, "queued_at" an ISO-8601 text, "attempts" an integer or absent (0).
  // Anything else throws platform::FormatError.
  static CrashQueueItem fromJson(const nlohmann::ordered_json& json);
};

}  // namespace brimlode::shell
