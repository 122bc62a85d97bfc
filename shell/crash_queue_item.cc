/*
 * Turns a queued crash report into JSON and back, so that the queue can be stored as text. toJson
 * writes the time as UTC text and fromJson parses it back to microseconds. Each failed check in
 * fromJson goes through refuse, which throws, so an item is returned whole or not at all.
 */
#include "shell/crash_queue_item.h"

#include <limits>
#include <optional>

#include "platform/brimlode_exception.h"
#include "platform/date_time.h"

namespace brimlode::shell {

namespace {

[[noreturn]] void refuse(const char* reason) {
  throw platform::FormatError(std::string("CrashQueueItem.fromJson: ") + reason);
}

}  // namespace

nlohmann::ordered_json CrashQueueItem::toJson() const {
  return {
      {"body", body},
      {"queued_at", platform::DateTime(queuedAtMicros, platform::DateTime::Zone::utc).toIso8601()},
      {"attempts", attempts},
  };
}

CrashQueueItem CrashQueueItem::fromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object()) refuse("item is not an object");
  CrashQueueItem item;
  auto body = json.find("body");
  if (body == json.end() || !body->is_object()) refuse("body is not an object");
  item.body = *body;
  auto queuedAt = json.find("queued_at");
  if (queuedAt == json.end() || !queuedAt->is_string()) refuse("queued_at is not a text");
  std::optional<platform::DateTime> time =
      platform::DateTime::parseIso8601(queuedAt->get_ref<const std::string&>());
  if (!time) refuse("queued_at is no ISO-8601 time");
  item.queuedAtMicros = time->microsSinceEpoch();
  auto attempts = json.find("attempts");
  if (attempts != json.end()) {
    if (!attempts->is_number_integer()) refuse("attempts is not an integer");
    // The JSON library keeps unsigned and signed integers apart, so each is compared in its own
    // 64-bit type before the narrowing to int. 2147483647 passes, 2147483648 is refused instead of
    // wrapping, and negative counts pass.
    const bool inRange =
        attempts->is_number_unsigned()
            ? attempts->get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
            : attempts->get<int64_t>() >= std::numeric_limits<int>::min() &&
                  attempts->get<int64_t>() <= std::numeric_limits<int>::max();
    if (!inRange) refuse("attempts is out of range");
    item.attempts = attempts->get<int>();
  }
  return item;
}

}  // namespace brimlode::shell
