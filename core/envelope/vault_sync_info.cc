/*
 * Converts the sync block to and from JSON, writing the time as a number but reading it as a
 * number or a date text.
 */
#include "core/envelope/vault_sync_info.h"

#include "platform/date_time.h"

namespace brimlode::core {

namespace {

int64_t lastModifiedMs(const JsonFields& fields) {
  // An integer is taken as it stands, so 1000 stays 1000; the text "1970-01-01T00:00:01Z" gives
  // the same value through the parser.
  if (const auto ms = fields.integerIfInteger("lastModified")) return *ms;
  const JsonValue* value = fields.find("lastModified");
  if (value == nullptr || !value->is(JsonValue::Type::string)) return 0;
  const auto parsed = platform::DateTime::parseIso8601(std::string(value->text()));
  // A result of 0 does not tell an unreadable time from the epoch itself.
  return parsed ? parsed->millisSinceEpoch() : 0;
}

}  // namespace

void VaultSyncInfo::writeJson(JsonWriter& out) const {
  out.beginObject();
  out.member("lastModified", lastModified);
  out.member("deviceId", deviceId);
  out.member("checksum", checksum);
  out.endObject();
}

VaultSyncInfo VaultSyncInfo::fromJson(const JsonValue& json) {
  const JsonFields fields(json, "VaultSyncInfo");
  return VaultSyncInfo{
      .lastModified = lastModifiedMs(fields),
      .deviceId = fields.text("deviceId", ""),
      .checksum = fields.text("checksum", ""),
  };
}

}  // namespace brimlode::core
