/*
 * Turns the cloud API's HTTP answers into JSON and vault meta data. A body that does not parse is
 * an error, while missing or mistyped members fall back to 0 or an empty text.
 */
#include "cloud/cloud_answer.h"

#include <optional>

#include "platform/brimlode_exception.h"
#include "platform/date_time.h"

namespace brimlode::cloud {

namespace {

// An integer as it is, a date text in ms since the epoch, anything else 0.
int64_t lastModifiedOf(const nlohmann::json& body) {
  if (!body.is_object() || !body.contains("lastModified")) return 0;
  const nlohmann::json& value = body["lastModified"];
  // A fraction such as 1.5 is no integer and ends as 0.
  if (value.is_number_integer()) return value.get<int64_t>();
  if (value.is_string()) {
    std::optional<platform::DateTime> date =
        platform::DateTime::parseIso8601(value.get<std::string>());
    if (date) return date->millisSinceEpoch();
  }
  return 0;
}

}  // namespace

nlohmann::json jsonBody(const platform::HttpResponse& response) {
  // Parsing with exceptions off yields a discarded value, which becomes the format error below.
  nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
  if (body.is_discarded()) throw platform::FormatError("Antwort ist kein gültiges JSON.");
  return body;
}

std::string textMember(const nlohmann::json& body, const char* name) {
  if (body.is_object() && body.contains(name) && body[name].is_string()) {
    return body[name].get<std::string>();
  }
  return "";
}

RemoteVaultMeta remoteVaultMetaOf(const platform::HttpResponse& response) {
  // Valid JSON that is no object, such as [], gives 0 and two empty texts, not an error.
  nlohmann::json body = jsonBody(response);
  return RemoteVaultMeta{.lastModified = lastModifiedOf(body),
                         .checksum = textMember(body, "checksum"),
                         .deviceId = textMember(body, "deviceId")};
}

}  // namespace brimlode::cloud
