// The Google Drive back-end's vault and registry operations: files of the application-data
// folder, found by name through a search, read and changed by id.
#include <utility>

#include "cloud/gdrive_sync_client.h"

namespace brimlode::cloud {

namespace {

// One registry serves all vaults of the account, which is why its id has a single slot,
// registryId_, instead of an entry in the map fileIds_ that is keyed by vault id.
constexpr char kRegistryName[] = "vaults.json";

std::string status(const platform::HttpResponse& response) {
  return std::to_string(response.status);
}

// A text between single quotes of a Drive query, with "\" and "'" escaped as the syntax wants.
std::string queryLiteral(const std::string& text) {
  // The name a'b becomes 'a\'b'. The backslash needs its own escape as well, since a name ending
  // in one would otherwise swallow the closing quote.
  std::string escaped = "'";
  for (char c : text) {
    if (c == '\\' || c == '\'') escaped += '\\';
    escaped += c;
  }
  return escaped + "'";
}

// Joins a condition with the folder filter: name = 'x' becomes name = 'x' and 'appDataFolder' in
// parents and trashed = false. An empty condition leaves the filter alone, without a leading
// "and", as listVaultIds needs it. Drive searches also return trashed files unless the query
// excludes them.
std::string inTheFolder(const std::string& condition) {
  return condition + (condition.empty() ? "" : " and ") +
         "'appDataFolder' in parents and trashed = false";
}

}  // namespace

// Searches by exact name and takes the id of the first hit; Drive allows several files of one name
// in a folder. None stands for an empty result and also for an answer other than 200. Nothing is
// cached here, that is left to the callers.
platform::Task<std::optional<std::string>> GDriveSyncClient::findFileId(std::string name) {
  std::string query = inTheFolder("name = " + queryLiteral(name));
  platform::HttpResponse response = co_await driveGet(
      "/files?spaces=appDataFolder&q=" + encodeUriComponent(query) + "&fields=files(id,name)");
  if (response.status != 200) co_return std::nullopt;
  nlohmann::json body = jsonBodyOf(response);
  // The order of the checks matters: operator[] on a non-const json value inserts a missing key
  // and throws on a value that is no object, while contains simply says false for both.
  if (!body.contains("files") || !body["files"].is_array() || body["files"].empty()) {
    co_return std::nullopt;
  }
  std::string id = jsonText(body["files"][0], "id");
  // An empty id must not get out, as callers append it to "/files/" and would then address the
  // collection instead of a file.
  if (id.empty()) co_return std::nullopt;
  co_return id;
}

platform::Task<std::optional<std::string>> GDriveSyncClient::vaultFileId() {
  // Copied before the wait, so that the id found is stored under the vault that was searched for,
  // even if the current vault changes meanwhile.
  std::string vault = currentVaultId();
  if (auto cached = fileIds_.find(vault); cached != fileIds_.end()) co_return cached->second;
  std::optional<std::string> found = co_await findFileId(vault + kVaultFileSuffix);
  // Only a hit is cached. A vault without a file is searched again on the next call and is thus
  // noticed once another device has created it.
  if (found) fileIds_[vault] = *found;
  co_return found;
}

// Replaces only the content: with uploadType=media the body is the bare file, and name, folder and
// id stay as they are, so a cached id remains valid. The answer comes back whatever its status;
// the callers judge it.
platform::Task<platform::HttpResponse> GDriveSyncClient::patchMedia(std::string id,
                                                                    std::string text) {
  platform::HttpRequest request{
      .method = platform::HttpMethod::patch,
      .url = settings_.uploadBase + "/upload/drive/v3/files/" + id + "?uploadType=media",
      .headers = {{"Content-Type", "application/json"}},
      .body = {text.begin(), text.end()}};
  platform::HttpResponse response = co_await sendWithBearer(std::move(request));
  co_return response;
}

// Creates name, folder and content in one request of two parts. Drive expects the metadata part
// first and the content second.
platform::Task<platform::HttpResponse> GDriveSyncClient::create(std::string name, std::string text,
                                                                std::string boundaryPrefix) {
  // With the prefix ---brimlode_reg_ and a clock at 5000 the boundary is ---brimlode_reg_5000.
  // Each part then opens with that text after two more dashes, and the end carries another two
  // behind it. The boundary must not occur in the content, or the body would be split there.
  const std::string boundary = boundaryPrefix + std::to_string(clock_.nowMs());
  // The inner braces make "parents" a JSON array of one entry. It puts the file into the folder
  // that inTheFolder searches; without it findFileId would not see the new file.
  nlohmann::ordered_json metadata = {{"name", std::move(name)}, {"parents", {"appDataFolder"}}};
  std::string body = "--" + boundary + "\r\n" + "Content-Type: application/json; charset=UTF-8" +
                     "\r\n\r\n" + metadata.dump() + "\r\n" + "--" + boundary + "\r\n" +
                     "Content-Type: application/json" + "\r\n\r\n" + text + "\r\n" + "--" +
                     boundary + "--";
  platform::HttpRequest request{
      .method = platform::HttpMethod::post,
      .url = settings_.uploadBase + "/upload/drive/v3/files?uploadType=multipart",
      .headers = {{"Content-Type", "multipart/related; boundary=" + boundary}},
      .body = {body.begin(), body.end()}};
  platform::HttpResponse response = co_await sendWithBearer(std::move(request));
  co_return response;
}

platform::Task<std::optional<std::string>> GDriveSyncClient::downloadVault() {
  requireConnected();
  std::optional<std::string> text = co_await downloadVaultOnce(false);
  co_return text;
}

// One round of the download; retried is false in the first and true in the one repeated after a
// 401. A vault without a file gives none, while a status other than 200, 401 and 404 throws
// through fail.
platform::Task<std::optional<std::string>> GDriveSyncClient::downloadVaultOnce(bool retried) {
  std::optional<std::string> id = co_await vaultFileId();
  if (!id) co_return std::nullopt;
  platform::HttpResponse response = co_await driveGet("/files/" + *id + "?alt=media");
  if (response.status == 200) co_return response.bodyText();
  if (response.status == 404) {
    // The cached id points to a file that is gone. Dropping it makes the next call search by name
    // again; this call reports none without a second search.
    fileIds_.erase(currentVaultId());
    co_return std::nullopt;
  }
  if (response.status != 401) fail("Download fehlgeschlagen (Status: " + status(response) + ").");
  co_await renewForRetry(retried);
  std::optional<std::string> text = co_await downloadVaultOnce(true);
  co_return text;
}

platform::Task<void> GDriveSyncClient::uploadVault(std::string fileText) {
  requireConnected();
  co_await uploadVaultOnce(std::move(fileText), false);
}

// Takes one of three ways: change the file of the cached id, search for the id and start over, or
// create the file. For a new vault the search finds nothing, the create answers with an id that is
// cached, and the next upload goes straight to patchMedia.
platform::Task<void> GDriveSyncClient::uploadVaultOnce(std::string fileText, bool retried) {
  const std::string vault = currentVaultId();
  if (auto cached = fileIds_.find(vault); cached != fileIds_.end()) {
    // The text is copied, not moved, because the round after a 401 sends it again. Every status
    // other than 200 and 401 ends in fail, a 404 for the cached id included.
    platform::HttpResponse response = co_await patchMedia(cached->second, fileText);
    if (response.status == 200) co_return;
    if (response.status != 401) fail("Upload fehlgeschlagen (Status: " + status(response) + ").");
    co_await renewForRetry(retried);
    co_await uploadVaultOnce(std::move(fileText), true);
    co_return;
  }
  std::optional<std::string> found = co_await vaultFileId();
  if (found) {
    // vaultFileId has just cached the id, so this call enters the branch above. The flag is passed
    // on unchanged, since a search is not a retry.
    co_await uploadVaultOnce(std::move(fileText), retried);
    co_return;
  }
  platform::HttpResponse response =
      co_await create(vault + kVaultFileSuffix, fileText, "---brimlode_boundary_");
  if (response.status == 200 || response.status == 201) {
    std::string id = jsonText(jsonBodyOf(response), "id");
    // If the answer has no id, the upload still counts as done, and the next one finds the file by
    // its name.
    if (!id.empty()) fileIds_[vault] = id;
    co_return;
  }
  if (response.status != 401) fail("Erstellen fehlgeschlagen (Status: " + status(response) + ").");
  co_await renewForRetry(retried);
  co_await uploadVaultOnce(std::move(fileText), true);
}

// The metadata comes out of the vault text itself, so this costs a full download. The look-up
// leaves the id in the cache, which spares downloadVault its own search. No modification time is
// requested from Drive; remoteMetaOf gets 0 in its place.
platform::Task<std::optional<RemoteVaultMeta>> GDriveSyncClient::fetchRemoteMeta() {
  requireConnected();
  std::optional<std::string> id = co_await vaultFileId();
  if (!id) co_return std::nullopt;
  std::optional<std::string> text = co_await downloadVault();
  if (!text) co_return std::nullopt;
  co_return remoteMetaOf(*text, 0);
}

platform::Task<std::vector<std::string>> GDriveSyncClient::listVaultIds() {
  requireConnected();
  std::vector<std::string> ids;
  // Every file of the folder, the vault files picked here: the service matches "name contains"
  // only at the start of a name, so it cannot pick them by their ending.
  const std::string base = "/files?spaces=appDataFolder&q=" + encodeUriComponent(inTheFolder("")) +
                           "&fields=nextPageToken,files(id,name)";
  std::string pageToken;
  do {
    std::string path = base;
    if (!pageToken.empty()) path += "&pageToken=" + encodeUriComponent(pageToken);
    platform::HttpResponse response = co_await driveGet(std::move(path));
    // A page that fails ends the listing with the ids gathered so far, which may be none, and
    // throws nothing.
    if (response.status != 200) co_return ids;
    nlohmann::json page = jsonBodyOf(response);
    if (page.contains("files") && page["files"].is_array()) {
      for (const nlohmann::json& file : page["files"]) {
        std::string name = jsonText(file, "name");
        if (name.ends_with(kVaultFileSuffix)) ids.push_back(vaultIdOfFileName(std::move(name)));
      }
    }
    // Drive sends the token only because the fields parameter asks for it, and leaves it out on
    // the last page. Each round repeats the same query with the new token: an answer with a token
    // and then one without make two rounds.
    pageToken = jsonText(page, "nextPageToken");
  } while (!pageToken.empty());
  co_return ids;
}

platform::Task<void> GDriveSyncClient::deleteVault() {
  requireConnected();
  std::optional<std::string> id = co_await vaultFileId();
  if (!id) co_return;
  platform::HttpRequest request{.method = platform::HttpMethod::del,
                                .url = settings_.driveBase + "/drive/v3/files/" + *id};
  platform::HttpResponse response = co_await sendWithBearer(std::move(request));
  // A 404 means that the file is already gone, so deleting twice succeeds. Both cases drop the
  // cached id, or the next upload would try to change a deleted file.
  if (response.status == 204 || response.status == 404) {
    fileIds_.erase(currentVaultId());
    co_return;
  }
  fail("Löschen fehlgeschlagen (Status: " + status(response) + ").");
}

platform::Task<std::optional<std::string>> GDriveSyncClient::downloadRegistry() {
  requireConnected();
  std::optional<std::string> text = co_await downloadRegistryOnce(false);
  co_return text;
}

// Works like downloadVaultOnce with the registry's own id, but a status other than 200 and 401
// gives none instead of throwing.
platform::Task<std::optional<std::string>> GDriveSyncClient::downloadRegistryOnce(bool retried) {
  if (!registryId_) registryId_ = co_await findFileId(kRegistryName);
  if (!registryId_) co_return std::nullopt;
  platform::HttpResponse response = co_await driveGet("/files/" + *registryId_ + "?alt=media");
  if (response.status == 200) co_return response.bodyText();
  if (response.status != 401) co_return std::nullopt;
  co_await renewForRetry(retried);
  std::optional<std::string> text = co_await downloadRegistryOnce(true);
  co_return text;
}

platform::Task<void> GDriveSyncClient::uploadRegistry(std::string text) {
  requireConnected();
  co_await uploadRegistryOnce(std::move(text), false);
}

// Changes the registry if its id is known or found, else creates it and keeps the new id for later
// calls.
platform::Task<void> GDriveSyncClient::uploadRegistryOnce(std::string text, bool retried) {
  if (!registryId_) registryId_ = co_await findFileId(kRegistryName);
  platform::HttpResponse response;
  if (registryId_) {
    response = co_await patchMedia(*registryId_, text);
    if (response.status == 200) co_return;
    if (response.status != 401) {
      fail("Registry-Update fehlgeschlagen (Status: " + status(response) + ").");
    }
  } else {
    response = co_await create(kRegistryName, text, "---brimlode_reg_");
    if (response.status == 200 || response.status == 201) {
      std::string id = jsonText(jsonBodyOf(response), "id");
      if (!id.empty()) registryId_ = id;
      co_return;
    }
    if (response.status != 401) {
      fail("Registry-Erstellen fehlgeschlagen (Status: " + status(response) + ").");
    }
  }
  // Only a 401 gets here, as each other status has returned or thrown above. If the create was
  // refused, registryId_ is still empty and the repeated round searches again.
  co_await renewForRetry(retried);
  co_await uploadRegistryOnce(std::move(text), true);
}

}  // namespace brimlode::cloud
