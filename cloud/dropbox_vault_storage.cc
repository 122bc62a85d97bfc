// The Dropbox back-end's vault and registry operations: whole files under "/Apps/Brimlode",
// through the content API (download, upload) and the RPC API (metadata, listing, deletion).
#include <utility>

#include "cloud/dropbox_sync_client.h"

namespace brimlode::cloud {

namespace {

// Without a final slash: vaultFile() adds one, and listVaultIds() passes the folder as it stands.
constexpr char kFolder[] = "/Apps/Brimlode";
constexpr char kRegistryFile[] = "/Apps/Brimlode/vaults.json";

// The header value: compact, and ASCII whatever the path holds, as HTTP headers must be.
std::string apiArg(const nlohmann::ordered_json& argument) { return argument.dump(-1, ' ', true); }

std::string status(const platform::HttpResponse& response) {
  return std::to_string(response.status);
}

}  // namespace

// The id is the file name without its suffix, so listVaultIds() can turn names back into ids with
// vaultIdOfFileName().
std::string DropboxSyncClient::vaultFile() const {
  return std::string(kFolder) + "/" + currentVaultId() + kVaultFileSuffix;
}

// One attempt without a retry: the status, 401 included, goes back to downloadFile(), which
// decides what it means. The path travels in the Dropbox-API-Arg header, and the request has no
// body.
platform::Task<platform::HttpResponse> DropboxSyncClient::download(std::string file) {
  nlohmann::ordered_json argument = {{"path", std::move(file)}};
  platform::HttpRequest request{.method = platform::HttpMethod::post,
                                .url = settings_.contentBase + "/2/files/download",
                                .headers = {{"Dropbox-API-Arg", apiArg(argument)}}};
  platform::HttpResponse response = co_await sendWithBearer(std::move(request));
  co_return response;
}

// One attempt, like download(). The body is the raw file text, so path and options have to go into
// the header.
platform::Task<platform::HttpResponse> DropboxSyncClient::upload(std::string file,
                                                                 std::string text) {
  // "overwrite" replaces the file whatever revision is there, so the last writer wins; with
  // autorename off no second copy under another name appears. "mute" spares the user a desktop
  // notification for each sync.
  nlohmann::ordered_json argument = {
      {"path", std::move(file)}, {"mode", "overwrite"}, {"autorename", false}, {"mute", true}};
  platform::HttpRequest request{.method = platform::HttpMethod::post,
                                .url = settings_.contentBase + "/2/files/upload",
                                .headers = {{"Content-Type", "application/octet-stream"},
                                            {"Dropbox-API-Arg", apiArg(argument)}},
                                .body = {text.begin(), text.end()}};
  platform::HttpResponse response = co_await sendWithBearer(std::move(request));
  co_return response;
}

// Tries the download and, on a 401, renews the token and calls itself once more with retried set.
// isVault decides how strict the other statuses are: a 500 throws for a vault but gives nullopt
// for the registry, while a 409 gives nullopt for both.
platform::Task<std::optional<std::string>> DropboxSyncClient::downloadFile(std::string file,
                                                                           bool isVault,
                                                                           bool retried) {
  // Passes a copy of the path, because the retry below needs it again.
  platform::HttpResponse response = co_await download(file);
  if (response.status == 200) co_return response.bodyText();
  // A missing vault is 409; the registry is none on every other status.
  if (response.status != 401) {
    if (isVault && response.status != 409) {
      fail("Download fehlgeschlagen (Status: " + status(response) + ").");
    }
    co_return std::nullopt;
  }
  // The flag lets renewForRetry() tell a first 401 from one that follows a renewal; the call below
  // therefore has to pass true.
  co_await renewForRetry(retried);
  std::optional<std::string> text = co_await downloadFile(std::move(file), isVault, true);
  co_return text;
}

// Follows the same retry pattern as downloadFile(), but any status other than 200 and 401 fails.
// With "Upload fehlgeschlagen" and status 507 the text is "Upload fehlgeschlagen (Status: 507).".
platform::Task<void> DropboxSyncClient::uploadFile(std::string file, std::string text,
                                                   std::string failure, bool retried) {
  // Path and text are copied, not moved, since a 401 means sending both again; only the retry may
  // move them.
  platform::HttpResponse response = co_await upload(file, text);
  if (response.status == 200) co_return;
  if (response.status != 401) fail(failure + " (Status: " + status(response) + ").");
  co_await renewForRetry(retried);
  co_await uploadFile(std::move(file), std::move(text), std::move(failure), true);
}

platform::Task<std::optional<std::string>> DropboxSyncClient::downloadVault() {
  requireConnected();
  std::optional<std::string> text = co_await downloadFile(vaultFile(), true, false);
  co_return text;
}

platform::Task<void> DropboxSyncClient::uploadVault(std::string fileText) {
  requireConnected();
  co_await uploadFile(vaultFile(), std::move(fileText), "Upload fehlgeschlagen", false);
}

// Needs two requests: the first gives the server's modification time, the second the file itself,
// from which remoteMetaOf() builds the rest. It therefore costs a full vault download each time.
platform::Task<std::optional<RemoteVaultMeta>> DropboxSyncClient::fetchRemoteMeta() {
  requireConnected();
  nlohmann::ordered_json argument = {{"path", vaultFile()}, {"include_media_info", false}};
  platform::HttpResponse response = co_await rpc("/files/get_metadata", std::move(argument));
  // Dropbox reports path errors as 409 with a summary such as "path/not_found/..". Only that kind
  // means there is no vault; other conflicts fail with the summary in the text.
  if (response.status == 409) {
    std::string summary = jsonText(jsonBodyOf(response), "error_summary");
    if (summary.find("not_found") != std::string::npos) co_return std::nullopt;
    fail("Dropbox-Fehler: " + summary);
  }
  if (response.status != 200) {
    fail("Metadaten konnten nicht abgerufen werden (Status: " + status(response) + ").");
  }
  int64_t serverModified = isoMillis(jsonText(jsonBodyOf(response), "server_modified"));
  std::optional<std::string> text = co_await downloadVault();
  // The file can vanish between the two requests, which then counts as no vault.
  if (!text) co_return std::nullopt;
  co_return remoteMetaOf(*text, serverModified);
}

// Collects ids page by page. Any status but 200 ends the loop and returns what was gathered so
// far, so a folder that cannot be listed gives an empty list rather than an exception.
platform::Task<std::vector<std::string>> DropboxSyncClient::listVaultIds() {
  requireConnected();
  std::vector<std::string> ids;
  nlohmann::ordered_json argument = {{"path", kFolder}, {"recursive", false}};
  platform::HttpResponse response = co_await rpc("/files/list_folder", std::move(argument));
  // Every page, following the cursor while the answer says there is more.
  while (response.status == 200) {
    nlohmann::json page = jsonBodyOf(response);
    if (page.contains("entries") && page["entries"].is_array()) {
      for (const nlohmann::json& entry : page["entries"]) {
        std::string name = jsonText(entry, "name");
        // Skips everything in the folder whose name lacks the vault suffix.
        if (name.ends_with(kVaultFileSuffix)) ids.push_back(vaultIdOfFileName(std::move(name)));
      }
    }
    std::string cursor = jsonText(page, "cursor");
    // A missing has_more counts as false. The cursor check ends the loop when there is nothing to
    // continue from, even if more is announced.
    if (!page.value("has_more", false) || cursor.empty()) break;
    nlohmann::ordered_json next = {{"cursor", std::move(cursor)}};
    // Replaces the answer the loop condition looks at, so a failing page stops the loop.
    response = co_await rpc("/files/list_folder/continue", std::move(next));
  }
  co_return ids;
}

platform::Task<void> DropboxSyncClient::deleteVault() {
  requireConnected();
  nlohmann::ordered_json argument = {{"path", vaultFile()}};
  platform::HttpResponse response = co_await rpc("/files/delete_v2", std::move(argument));
  if (response.status == 200) co_return;
  std::string summary = jsonText(jsonBodyOf(response), "error_summary");
  // A file that is already gone counts as deleted, so repeating the call does no harm.
  if (summary.find("not_found") != std::string::npos) co_return;
  fail("Löschen fehlgeschlagen: " + summary);
}

// nullopt covers a missing registry as well as other refusals, because isVault is false; a caller
// cannot tell the two apart from the result.
platform::Task<std::optional<std::string>> DropboxSyncClient::downloadRegistry() {
  requireConnected();
  std::optional<std::string> text = co_await downloadFile(kRegistryFile, false, false);
  co_return text;
}

platform::Task<void> DropboxSyncClient::uploadRegistry(std::string text) {
  requireConnected();
  co_await uploadFile(kRegistryFile, std::move(text), "Registry-Upload fehlgeschlagen", false);
}

}  // namespace brimlode::cloud
