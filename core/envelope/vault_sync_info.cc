#include "core/envelope/vault_sync_info.h"

#include "platform/date_time.h"

namespace brimlode::core {

namespace {

int64_t lastModifiedMs(const JsonFields& fields) {
  if (const auto ms = fields.integerIfInteger("lastModified")) return *ms;
  const Json* value = fields.find("lastModified");
  if (value == nullptr || !value->is_string()) return 0;
  const auto parsed = platform::DateTime::parseIso8601(value->get<std::string>());
  return parsed ? parsed->millisSinceEpoch() : 0;
}

}  // namespace

Json VaultSyncInfo::toJson() const {
  Json json = Json::object();
  json["lastModified"] = lastModified;
  json["deviceId"] = deviceId;
  json["checksum"] = checksum;
  return json;
}

VaultSyncInfo VaultSyncInfo::fromJson(const Json& json) {
  const JsonFields fields(json, "VaultSyncInfo");
  return VaultSyncInfo{
      .lastModified = lastModifiedMs(fields),
      .deviceId = fields.text("deviceId", ""),
      .checksum = fields.text("checksum", ""),
  };
}

}  // namespace brimlode::core
