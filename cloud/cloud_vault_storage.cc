// The own cloud as a SyncBackend: the registry, the vault list and one vault's file text and
// metadata under the API's vault paths.
#include <nlohmann/json.hpp>

#include "cloud/cloud_answer.h"
#include "cloud/cloud_api_client.h"
#include "cloud/cloud_messages.h"
#include "core/records/exceptions.h"
#include "platform/brimlode_exception.h"
#include "platform/logger.h"
#include "platform/network_error.h"

namespace brimlode::cloud {

namespace {

// Built on the first call, so the initialisation order of statics in other files does not matter.
const platform::Logger& logger() {
  static const platform::Logger log("CloudApiClient");
  return log;
}

}  // namespace

platform::Task<void> CloudApiClient::connect() { co_await loadSession(); }

platform::Task<void> CloudApiClient::disconnect() { co_await logout(); }

platform::Task<core::SyncResult> CloudApiClient::sync(std::string localText,
                                                      core::VaultSyncInfo localInfo) {
  requireSession();
  core::SyncResult result = co_await syncRound(std::move(localText), std::move(localInfo));
  co_return result;
}

// Gives nullopt on 404, when the server has no metadata for the current vault; any other status
// but 200 throws with the text that cloudErrorMessage() makes of the answer.
platform::Task<std::optional<RemoteVaultMeta>> CloudApiClient::fetchRemoteMeta() {
  requireSession();
  std::string path = vaultPath(currentVaultId()) + "/meta";
  platform::HttpResponse response = co_await get(std::move(path));
  if (response.status == 404) co_return std::nullopt;
  if (response.status != 200) {
    throw core::PellixCloudException("Metadaten konnten nicht abgerufen werden: " +
                                     cloudErrorMessage(response));
  }
  co_return remoteVaultMetaOf(response);
}

// Sends the whole file text as one JSON string and sorts the refusals: 409 becomes a conflict, 423
// with the rotation code gets its own exception, everything else a general one. Callers can tell
// them apart by type, so the special cases have to be tested before the final throw.
platform::Task<void> CloudApiClient::uploadVault(std::string fileText) {
  requireSession();
  nlohmann::ordered_json body = {{"data", std::move(fileText)}};
  // The name "Standard" is left out of the body; only a vault named otherwise sends vaultName.
  if (currentVaultName() != "Standard") body["vaultName"] = currentVaultName();
  std::string path = vaultPath(currentVaultId());
  platform::HttpResponse response = co_await put(std::move(path), std::move(body));
  if (response.status == 200 || response.status == 201) co_return;
  // Parsed without exceptions: an unreadable body gives a discarded value, so a 409 with such a
  // body still ends in the conflict exception instead of a parse error.
  nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
  if (response.status == 409) {
    // The exception carries the time as text: the number 1700000000000 becomes "1700000000000",
    // while a missing, fractional or quoted value leaves the word "null".
    std::string serverLastModified = "null";
    if (answer.is_object() && answer.contains("serverLastModified") &&
        answer["serverLastModified"].is_number_integer()) {
      serverLastModified = std::to_string(answer["serverLastModified"].get<int64_t>());
    }
    throw core::PellixCloudConflictException(cloudErrorMessage(response), serverLastModified);
  }
  // Status 423 alone is not enough; without this code in the answer it ends in the general
  // exception below.
  if (response.status == 423 && textMember(answer, "code") == "KEY_ROTATION_OVERDUE") {
    throw core::PellixCloudKeyRotationOverdueException("KEY_ROTATION_OVERDUE");
  }
  throw core::PellixCloudException("Tresor konnte nicht hochgeladen werden: " +
                                   cloudErrorMessage(response));
}

// Hands the body on as text, without parsing it. nullopt on 404 keeps an absent vault distinct
// from one whose body is empty.
platform::Task<std::optional<std::string>> CloudApiClient::downloadVault() {
  requireSession();
  std::string path = vaultPath(currentVaultId());
  platform::HttpResponse response = co_await get(std::move(path));
  if (response.status == 404) co_return std::nullopt;
  if (response.status != 200) {
    throw core::PellixCloudException("Tresor konnte nicht heruntergeladen werden: " +
                                     cloudErrorMessage(response));
  }
  co_return response.bodyText();
}

// A 404 counts as having no vaults and gives an empty list; other failures throw with the status
// attached, so a caller does not mistake them for an empty account.
platform::Task<std::vector<std::string>> CloudApiClient::listVaultIds() {
  requireSession();
  platform::HttpResponse response = co_await get("/vaults");
  std::vector<std::string> ids;
  if (response.status == 404) co_return ids;
  if (response.status != 200) {
    throw core::SyncApiException(
        "Vault-Liste konnte nicht geladen werden (HTTP " + std::to_string(response.status) + ")",
        response.status);
  }
  nlohmann::json body = jsonBody(response);
  // JSON without a "vaults" array gives an empty list, not an exception.
  if (body.is_object() && body.contains("vaults") && body["vaults"].is_array()) {
    for (const nlohmann::json& vault : body["vaults"]) {
      std::string id = textMember(vault, "id");
      // Entries with an empty id are dropped: the ids "a", "" and "b" give a list of "a" and "b".
      if (!id.empty()) ids.push_back(std::move(id));
    }
  }
  co_return ids;
}

// Accepts 200 and 204. Every other status throws, 404 included, so deleting a vault that is
// already gone is reported as a failure.
platform::Task<void> CloudApiClient::deleteVault() {
  requireSession();
  std::string path = vaultPath(currentVaultId());
  platform::HttpResponse response = co_await del(std::move(path));
  if (response.status == 200 || response.status == 204) co_return;
  throw core::PellixCloudException("Remote-Tresor konnte nicht gelöscht werden: " +
                                   cloudErrorMessage(response));
}

// The registry text travels wrapped as the "data" member, the form uploadRegistry() sends, and is
// unwrapped here. nullopt stands both for a 404 and for valid JSON without a string under "data";
// a body that is no JSON at all throws FormatError.
platform::Task<std::optional<std::string>> CloudApiClient::downloadRegistry() {
  requireSession();
  platform::HttpResponse response = co_await get("/registry");
  if (response.status == 404) co_return std::nullopt;
  if (response.status != 200) {
    throw core::SyncApiException(
        "Registry-Download fehlgeschlagen (HTTP " + std::to_string(response.status) + ")",
        response.status);
  }
  // Exceptions are off so that broken JSON shows up as a discarded value, which can then be logged
  // and thrown as the program's own error type.
  nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
  if (body.is_discarded()) {
    logger().warning("Registry-JSON ungueltig: the answer is no JSON");
    throw platform::FormatError("Registry-JSON ungueltig: Antwort ist kein gültiges JSON.");
  }
  std::optional<std::string> data;
  if (body.is_object() && body.contains("data") && body["data"].is_string()) {
    data = body["data"].get<std::string>();
  }
  co_return data;
}

// Success is 200, 201 or 204; the exception for any other status carries the number besides the
// text.
platform::Task<void> CloudApiClient::uploadRegistry(std::string text) {
  requireSession();
  nlohmann::ordered_json body = {{"data", std::move(text)}};
  // Declared outside the try so that the status check can still read it; the handler rethrows, so
  // that check runs only with a real answer.
  platform::HttpResponse response;
  try {
    response = co_await put("/registry", std::move(body));
  } catch (const platform::NetworkError& error) {
    logger().warning("Registry-Upload fehlgeschlagen: " + error.toString());
    // A bare throw passes the same exception on with its type intact, so callers can still tell a
    // network error from a refusal.
    throw;
  }
  if (response.status != 200 && response.status != 201 && response.status != 204) {
    throw core::SyncApiException(
        "Registry-Upload fehlgeschlagen (HTTP " + std::to_string(response.status) + ")",
        response.status);
  }
}

}  // namespace brimlode::cloud
