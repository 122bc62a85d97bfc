// The own cloud's per-entry format: whether a vault has a manifest, and the batches of sealed
// entries that make one.
#include <nlohmann/json.hpp>

#include "cloud/cloud_answer.h"
#include "cloud/cloud_api_client.h"
#include "cloud/cloud_messages.h"
#include "core/records/exceptions.h"
#include "platform/brimlode_exception.h"
#include "platform/uri_component.h"

namespace brimlode::cloud {

namespace {

std::string entryPath(const std::string& vaultId, const char* what) {
  return "/vaults/" + platform::encodeUriComponent(vaultId) + what;
}

[[noreturn]] void throwApiFailure(const platform::HttpResponse& response) {
  throw core::SyncApiException(cloudErrorMessage(response), response.status);
}

int64_t integerMember(const nlohmann::json& body, const char* name) {
  if (body.is_object() && body.contains(name) && body[name].is_number_integer()) {
    return body[name].get<int64_t>();
  }
  return 0;
}

}  // namespace

platform::Task<std::optional<VaultManifest>> CloudApiClient::fetchManifest(std::string vaultId) {
  requireSession();
  platform::HttpResponse response = co_await get(entryPath(vaultId, "/manifest"));
  if (response.status == 404) {
    nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    if (textMember(body, "code") == "VAULT_NOT_V2") co_return std::nullopt;
  }
  if (response.status != 200) throwApiFailure(response);
  nlohmann::json body = jsonBody(response);
  nlohmann::json manifest =
      body.is_object() && body.contains("manifest") ? body["manifest"] : nlohmann::json();
  if (!manifest.is_object()) throw platform::FormatError("Manifest fehlt in der Antwort.");
  co_return VaultManifest::fromJson(manifest, clock_.nowMs());
}

platform::Task<V2BatchResult> CloudApiClient::uploadEntryBatch(
    std::string vaultId, std::vector<V2EntryRecord> items, bool isLast,
    std::optional<std::string> settings) {
  requireSession();
  nlohmann::ordered_json records = nlohmann::ordered_json::array();
  for (V2EntryRecord& item : items) {
    records.push_back({{"entryId", std::move(item.entryId)},
                       {"data", std::move(item.data)},
                       {"modifiedAt", item.modifiedAt}});
  }
  nlohmann::ordered_json body = {{"entries", std::move(records)}};
  if (settings) body["settings"] = std::move(*settings);
  if (isLast) body["finalize"] = true;
  platform::HttpResponse response =
      co_await post(entryPath(vaultId, "/batch-entries"), std::move(body));
  if (response.status != 200) throwApiFailure(response);
  nlohmann::json answer = jsonBody(response);
  co_return V2BatchResult{
      .written = integerMember(answer, "written"),
      .skipped = integerMember(answer, "skipped"),
      .finalized = answer.is_object() && answer.contains("finalized") &&
                   answer["finalized"].is_boolean() && answer["finalized"].get<bool>(),
  };
}

}  // namespace brimlode::cloud
