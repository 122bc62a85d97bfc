#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "cloud/sync_backend.h"
#include "platform/http/http_response.h"

// Reading the cloud API's answers.
namespace brimlode::cloud {

// The answer's body as JSON; an unreadable one is a format error (the answer could not be read).
nlohmann::json jsonBody(const platform::HttpResponse& response);

// The member's text, an empty text when it is missing or no text.
std::string textMember(const nlohmann::json& body, const char* name);

// A vault's meta answer: "lastModified" as an integer or a date text (else 0), "checksum" and
// "deviceId" (empty when missing).
RemoteVaultMeta remoteVaultMetaOf(const platform::HttpResponse& response);

}  // namespace brimlode::cloud
