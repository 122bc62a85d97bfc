/*
 * Plays Dropbox's sign-in and file API over an in-memory map from path to text and modification
 * time. ownAnswer sends the two OAuth routes to oauth_ and lets a "/2/" POST through to api only
 * with a live bearer. api reads the JSON argument once, from the header or the body, and then
 * picks the route. Uploads, deletions and putFile change the same map that listings and downloads
 * read, so a test sees at once what the client did.
 */
#include "tests/fakes/fake_dropbox.h"

#include <glib.h>

namespace brimlode::testing {

namespace {

ScriptedAnswer json(int status, const nlohmann::json& body) {
  return FakeOAuthProvider::json(status, body);
}

ScriptedAnswer notFound(const std::string& prefix) {
  // With the prefix "path" the summary is "path/not_found/.." and the error is {".tag": "path",
  // "path": {".tag": "not_found"}}.
  return json(409, {{"error_summary", prefix + "/not_found/.."},
                    {"error", {{".tag", prefix}, {prefix, {{".tag", "not_found"}}}}}});
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is the name.
std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

FakeDropbox::FakeDropbox(const std::string& certificateAndKeyPem, const platform::Clock& clock,
                         platform::Timers& timers, int port)
    : FakeDriveServer(certificateAndKeyPem, clock, timers, port) {}

void FakeDropbox::putFile(const std::string& path, const std::string& text,
                          const std::string& serverModified) {
  files_[path] = {text, serverModified};
}

std::optional<std::string> FakeDropbox::file(const std::string& path) const {
  auto found = files_.find(path);
  if (found == files_.end()) return std::nullopt;
  return found->second.first;
}

std::vector<std::string> FakeDropbox::filePaths() const {
  std::vector<std::string> paths;
  for (const auto& [path, stored] : files_) paths.push_back(path);
  return paths;
}

ScriptedAnswer FakeDropbox::ownAnswer(const LoggedRequest& request) {
  if (request.method == "GET" && request.path == "/oauth2/authorize") {
    return oauth_.authorize(request);
  }
  if (request.method == "POST" && request.path == "/oauth2/token") return oauth_.token(request);
  if (request.method == "POST" && request.path.starts_with("/2/")) {
    if (!oauth_.hasLiveBearer(request)) {
      return json(401, {{"error_summary", "invalid_access_token/.."}});
    }
    return api(request);
  }
  return {.status = 404};
}

// The cursor carries the index of the next entry in the map's path order. With three files and a
// page size of 2, listPage(0) gives entries 0 and 1, "page-2" and has_more true; listPage(2) gives
// entry 2 and has_more false, as 4 < 3 fails. The position refers to the map as it is now, so
// files added or deleted between two pages shift it.
ScriptedAnswer FakeDropbox::listPage(size_t from) {
  nlohmann::json entries = nlohmann::json::array();
  size_t index = 0;
  for (const auto& [path, stored] : files_) {
    if (index >= from && index < from + pageSize_) {
      entries.push_back({{".tag", "file"}, {"name", nameOf(path)}, {"path_display", path}});
    }
    ++index;
  }
  bool more = from + pageSize_ < files_.size();
  return json(200, {{"entries", entries},
                    {"cursor", "page-" + std::to_string(from + pageSize_)},
                    {"has_more", more}});
}

ScriptedAnswer FakeDropbox::api(const LoggedRequest& request) {
  const std::string& route = request.path;
  if (route == "/2/users/get_current_account") return json(200, {{"account_id", "dbid:1"}});
  if (route == "/2/auth/token/revoke") {
    // Dereferencing the bearer relies on ownAnswer having found a live one before it called api.
    oauth_.expireAccessToken(*oauth_.bearerOf(request));
    return {.status = 200, .body = "null"};
  }
  // The content routes use the body for the file's bytes, so their argument travels in a header.
  bool content = route == "/2/files/upload" || route == "/2/files/download";
  nlohmann::json argument;
  if (content) {
    argument = nlohmann::json::parse(
        FakeOAuthProvider::header(request, "Dropbox-API-Arg").value_or(""), nullptr, false);
  } else {
    argument = nlohmann::json::parse(request.body, nullptr, false);
  }
  // Parsing without exceptions turns malformed or absent JSON into a discarded value, which is no
  // object and ends here too.
  if (!argument.is_object())
    return {.status = 400, .body = "Error in call: could not decode input"};
  if (route == "/2/files/list_folder/continue") {
    std::string cursor = argument.value("cursor", "");
    if (!cursor.starts_with("page-")) return json(409, {{"error_summary", "reset/.."}});
    return listPage(std::stoul(cursor.substr(5)));
  }
  std::string path = argument.value("path", "");
  if (route == "/2/files/list_folder") return listPage(0);
  auto stored = files_.find(path);
  if (route == "/2/files/upload") {
    files_[path] = {request.body, "2027-01-03T12:00:00Z"};
    return json(200, {{"name", nameOf(path)}, {"path_display", path}});
  }
  // Upload has to be handled above this check, because it may create the path; the routes below
  // need an existing file.
  if (stored == files_.end()) {
    return notFound(route == "/2/files/delete_v2" ? "path_lookup" : "path");
  }
  if (route == "/2/files/download") {
    return {.status = 200,
            .body = stored->second.first,
            .headers = {{"Dropbox-API-Result", nlohmann::json({{"path_display", path}}).dump()}}};
  }
  if (route == "/2/files/get_metadata") {
    return json(200, {{".tag", "file"},
                      {"name", nameOf(path)},
                      {"path_display", path},
                      {"server_modified", stored->second.second}});
  }
  if (route == "/2/files/delete_v2") {
    files_.erase(stored);
    return json(200, {{"metadata", {{"name", nameOf(path)}}}});
  }
  return {.status = 404};
}

}  // namespace brimlode::testing
