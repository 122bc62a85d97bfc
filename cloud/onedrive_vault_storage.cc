// The OneDrive back-end's vault and registry operations: items under "/Apps/Brimlode" of the
// application root folder, addressed by path.
#include <utility>

#include "cloud/onedrive_sync_client.h"

namespace brimlode::cloud {

namespace {

// In Graph the colon switches to addressing by path, and a second one ends the path:
// approot:/Apps/Brimlode/vaults.json:/content is the content of the registry. Without the closing
// part the address means the item itself, as fetchRemoteMetaOnce and deleteVault use it.
constexpr char kItems[] = "/me/drive/special/approot:";
constexpr char kRegistryPath[] = "/Apps/Brimlode/vaults.json";

std::string status(const platform::HttpResponse& response) {
  return std::to_string(response.status);
}

}  // namespace

// Built anew for each use from the current vault, so there is no cached location that could go
// stale when the vault changes.
std::string OneDriveSyncClient::vaultPath() const {
  return "/Apps/Brimlode/" + currentVaultId() + kVaultFileSuffix;
}

// A PUT to the content address creates the file or replaces it, so no search has to come first and
// both 200 and 201 mean success. The answer is returned unjudged.
platform::Task<platform::HttpResponse> OneDriveSyncClient::put(std::string path, std::string text) {
  platform::HttpRequest request{.method = platform::HttpMethod::put,
                                .url = settings_.graphBase + "/v1.0" + kItems + path + ":/content",
                                .headers = {{"Content-Type", "application/json"}},
                                .body = {text.begin(), text.end()}};
  platform::HttpResponse response = co_await sendWithBearer(std::move(request));
  co_return response;
}

platform::Task<std::optional<std::string>> OneDriveSyncClient::downloadVault() {
  requireConnected();
  std::optional<std::string> text = co_await downloadVaultOnce(false);
  co_return text;
}

// One round of the download, with retried true only after a 401. A 404 means that the vault has no
// file yet and gives none; other failures throw.
platform::Task<std::optional<std::string>> OneDriveSyncClient::downloadVaultOnce(bool retried) {
  platform::HttpResponse response =
      co_await graphGet(std::string(kItems) + vaultPath() + ":/content");
  if (response.status == 200) co_return response.bodyText();
  if (response.status == 404) co_return std::nullopt;
  if (response.status != 401) fail("Download fehlgeschlagen (Status: " + status(response) + ").");
  co_await renewForRetry(retried);
  std::optional<std::string> text = co_await downloadVaultOnce(true);
  co_return text;
}

// Shared by the vault and the registry; failure is the start of the message, so "Upload
// fehlgeschlagen" and a status 507 give "Upload fehlgeschlagen (Status: 507).".
platform::Task<void> OneDriveSyncClient::putFile(std::string path, std::string text,
                                                 std::string failure, bool retried) {
  // Path and text are copied here because the round after a 401 needs them again; only that last
  // use moves them.
  platform::HttpResponse response = co_await put(path, text);
  if (response.status == 200 || response.status == 201) co_return;
  if (response.status != 401) fail(failure + " (Status: " + status(response) + ").");
  co_await renewForRetry(retried);
  co_await putFile(std::move(path), std::move(text), std::move(failure), true);
}

platform::Task<void> OneDriveSyncClient::uploadVault(std::string fileText) {
  requireConnected();
  co_await putFile(vaultPath(), std::move(fileText), "Upload fehlgeschlagen", false);
}

platform::Task<void> OneDriveSyncClient::uploadRegistry(std::string text) {
  requireConnected();
  co_await putFile(kRegistryPath, std::move(text), "Registry-Upload fehlgeschlagen", false);
}

platform::Task<std::optional<RemoteVaultMeta>> OneDriveSyncClient::fetchRemoteMeta() {
  requireConnected();
  std::optional<RemoteVaultMeta> meta = co_await fetchRemoteMetaOnce(false);
  co_return meta;
}

// Needs two requests: the item for its modification time, then the content for the metadata inside
// the vault text.
platform::Task<std::optional<RemoteVaultMeta>> OneDriveSyncClient::fetchRemoteMetaOnce(
    bool retried) {
  platform::HttpResponse response = co_await graphGet(std::string(kItems) + vaultPath());
  if (response.status == 404) co_return std::nullopt;
  if (response.status == 401) {
    co_await renewForRetry(retried);
    std::optional<RemoteVaultMeta> meta = co_await fetchRemoteMetaOnce(true);
    co_return meta;
  }
  if (response.status != 200) {
    fail("Metadaten konnten nicht abgerufen werden (Status: " + status(response) + ").");
  }
  int64_t modified = isoMillis(jsonText(jsonBodyOf(response), "lastModifiedDateTime"));
  // Goes through the public method, so a 401 on the content gets a retry of its own, independent
  // of the flag here.
  std::optional<std::string> text = co_await downloadVault();
  // The file can disappear between the two requests; that counts as no remote vault.
  if (!text) co_return std::nullopt;
  co_return remoteMetaOf(*text, modified);
}

// Here the service filters by the ending, so the loop checks only that a name is present. A page
// with a status other than 200 ends the loop, and the ids gathered so far are returned.
platform::Task<std::vector<std::string>> OneDriveSyncClient::listVaultIds() {
  requireConnected();
  std::vector<std::string> ids;
  platform::HttpResponse response = co_await graphGet(
      std::string(kItems) + "/Apps/Brimlode:/children?$filter=endswith(name,'.brimlode')");
  // Every page, following the next link while the answer gives one.
  while (response.status == 200) {
    nlohmann::json page = jsonBodyOf(response);
    if (page.contains("value") && page["value"].is_array()) {
      for (const nlohmann::json& item : page["value"]) {
        std::string name = jsonText(item, "name");
        if (!name.empty()) ids.push_back(vaultIdOfFileName(std::move(name)));
      }
    }
    // The link is a complete address, so it is sent as it stands and not through graphGet, which
    // would put the base in front again. The "/" in the comparison below keeps out a host whose
    // name merely begins with that of the base.
    std::string next = jsonText(page, "@odata.nextLink");
    // Only a link into the same Graph: the bearer goes nowhere else.
    if (next.empty() || !next.starts_with(settings_.graphBase + "/")) break;
    platform::HttpRequest request{.url = std::move(next)};
    // Replaces the answer that the loop condition tests, so the new page is checked before it is
    // read.
    response = co_await sendAuthorised(std::move(request));
  }
  co_return ids;
}

platform::Task<void> OneDriveSyncClient::deleteVault() {
  requireConnected();
  platform::HttpRequest request{.method = platform::HttpMethod::del,
                                .url = settings_.graphBase + "/v1.0" + kItems + vaultPath()};
  platform::HttpResponse response = co_await sendWithBearer(std::move(request));
  // A file that is already gone counts as deleted, so the call can be repeated.
  if (response.status == 204 || response.status == 404) co_return;
  fail("Löschen fehlgeschlagen (Status: " + status(response) + ").");
}

platform::Task<std::optional<std::string>> OneDriveSyncClient::downloadRegistry() {
  requireConnected();
  platform::HttpResponse response =
      co_await graphGet(std::string(kItems) + kRegistryPath + ":/content");
  // Any status other than 200 reads as no registry; unlike downloadVault, this does not throw for
  // it.
  if (response.status != 200) co_return std::nullopt;
  co_return response.bodyText();
}

}  // namespace brimlode::cloud
