#include "tests/fakes/fake_dropbox.h"

#include <glib.h>

#include "platform/base64.h"
#include "platform/sha256.h"

namespace brimlode::testing {

namespace {

std::map<std::string, std::string> paramsOf(const std::string& text) {
  std::map<std::string, std::string> params;
  GHashTable* table = g_uri_parse_params(text.c_str(), -1, "&", G_URI_PARAMS_WWW_FORM, nullptr);
  if (table == nullptr) return params;
  GHashTableIter iter;
  gpointer key = nullptr;
  gpointer value = nullptr;
  g_hash_table_iter_init(&iter, table);
  while (g_hash_table_iter_next(&iter, &key, &value)) {
    params.emplace(static_cast<const char*>(key), static_cast<const char*>(value));
  }
  g_hash_table_unref(table);
  return params;
}

// The S256 challenge of a verifier, worked out here on its own.
std::string challengeOf(const std::string& verifier) {
  std::string text = platform::base64Encode(platform::sha256Digest(verifier));
  for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return text.substr(0, text.find('='));
}

ScriptedAnswer json(int status, const nlohmann::json& body) {
  return {.status = status, .body = body.dump()};
}

ScriptedAnswer notFound(const std::string& prefix) {
  return json(409, {{"error_summary", prefix + "/not_found/.."},
                    {"error", {{".tag", prefix}, {prefix, {{".tag", "not_found"}}}}}});
}

std::string field(const std::map<std::string, std::string>& params, const std::string& name) {
  auto found = params.find(name);
  return found == params.end() ? "" : found->second;
}

std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

FakeDropbox::FakeDropbox(const std::string& certificateAndKeyPem, const platform::Clock& clock,
                         platform::Timers& timers)
    : server_(certificateAndKeyPem, clock, timers) {
  server_.respondWith([this](const LoggedRequest& request) {
    ScriptedAnswer answer = scripts_.answer(request, [&] { return ownAnswer(request); });
    answer.headers.emplace_back("Connection", "close");
    return answer;
  });
}

std::string FakeDropbox::base() const {
  return "https://localhost:" + std::to_string(server_.port());
}

void FakeDropbox::addTokens(const std::string& access, const std::string& refresh) {
  liveAccess_.insert(access);
  liveRefresh_.insert(refresh);
  issued_.push_back(access);
  issued_.push_back(refresh);
}

void FakeDropbox::expireAccessToken(const std::string& access) { liveAccess_.erase(access); }

bool FakeDropbox::isLiveAccessToken(const std::string& access) const {
  return liveAccess_.contains(access);
}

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

std::vector<LoggedRequest> FakeDropbox::requestsTo(const std::string& method,
                                                   const std::string& path) const {
  std::vector<LoggedRequest> matching;
  for (const LoggedRequest& request : requests()) {
    if (request.method == method && request.path == path) matching.push_back(request);
  }
  return matching;
}

std::vector<std::string> FakeDropbox::secretsIssued() const {
  std::vector<std::string> secrets = issued_;
  for (const auto& [code, pending] : codes_) secrets.push_back(code);
  return secrets;
}

std::optional<std::string> FakeDropbox::bearerOf(const LoggedRequest& request) const {
  for (const auto& [name, value] : request.headers) {
    if (g_ascii_strcasecmp(name.c_str(), "Authorization") == 0 && value.starts_with("Bearer ")) {
      return value.substr(7);
    }
  }
  return std::nullopt;
}

ScriptedAnswer FakeDropbox::ownAnswer(const LoggedRequest& request) {
  if (request.method == "GET" && request.path == "/oauth2/authorize") return authorize(request);
  if (request.method == "POST" && request.path == "/oauth2/token") return token(request);
  if (request.method == "POST" && request.path.starts_with("/2/")) {
    std::optional<std::string> bearer = bearerOf(request);
    if (!bearer || !liveAccess_.contains(*bearer)) {
      return json(401, {{"error_summary", "invalid_access_token/.."}});
    }
    return api(request);
  }
  return {.status = 404};
}

ScriptedAnswer FakeDropbox::authorize(const LoggedRequest& request) {
  std::map<std::string, std::string> query = paramsOf(request.query);
  if (field(query, "client_id") != appKey_ || field(query, "response_type") != "code" ||
      field(query, "code_challenge_method") != "S256" || field(query, "redirect_uri").empty()) {
    return {.status = 400};
  }
  std::string code = "dbx-code-" + std::to_string(nextNumber_++);
  codes_[code] = {field(query, "code_challenge"), field(query, "redirect_uri")};
  gchar* encodedCode = g_uri_escape_string(code.c_str(), nullptr, FALSE);
  gchar* encodedState = g_uri_escape_string(field(query, "state").c_str(), nullptr, FALSE);
  std::string location =
      field(query, "redirect_uri") + "?code=" + encodedCode + "&state=" + encodedState;
  g_free(encodedCode);
  g_free(encodedState);
  return {.status = 302, .headers = {{"Location", location}}};
}

ScriptedAnswer FakeDropbox::token(const LoggedRequest& request) {
  std::map<std::string, std::string> form = paramsOf(request.body);
  if (field(form, "client_id") != appKey_) return json(400, {{"error", "invalid_client"}});
  std::string grant = field(form, "grant_type");
  if (grant == "authorization_code") {
    auto pending = codes_.find(field(form, "code"));
    if (pending == codes_.end() || pending->second.redirectUri != field(form, "redirect_uri") ||
        pending->second.challenge != challengeOf(field(form, "code_verifier"))) {
      return json(400, {{"error", "invalid_grant"}});
    }
    // A code is good for one exchange.
    issued_.push_back(pending->first);
    codes_.erase(pending);
    std::string number = std::to_string(nextNumber_++);
    addTokens("dbx-a" + number, "dbx-r" + number);
    return json(200, {{"access_token", "dbx-a" + number},
                      {"token_type", "bearer"},
                      {"refresh_token", "dbx-r" + number}});
  }
  if (grant == "refresh_token" && liveRefresh_.contains(field(form, "refresh_token"))) {
    std::string access = "dbx-a" + std::to_string(nextNumber_++);
    liveAccess_.insert(access);
    issued_.push_back(access);
    return json(200, {{"access_token", access}, {"token_type", "bearer"}, {"expires_in", 14400}});
  }
  return json(400, {{"error", "invalid_grant"}});
}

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
    liveAccess_.erase(*bearerOf(request));
    return {.status = 200, .body = "null"};
  }
  bool content = route == "/2/files/upload" || route == "/2/files/download";
  nlohmann::json argument;
  if (content) {
    for (const auto& [name, value] : request.headers) {
      if (g_ascii_strcasecmp(name.c_str(), "Dropbox-API-Arg") == 0) {
        argument = nlohmann::json::parse(value, nullptr, false);
      }
    }
  } else {
    argument = nlohmann::json::parse(request.body, nullptr, false);
  }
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
