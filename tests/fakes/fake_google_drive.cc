/*
 * Plays Google's sign-in and the application-data folder of Drive over an in-memory map from id to
 * name and text. ownAnswer handles the OAuth routes first, then turns away foreign paths, then
 * demands a live bearer, and only after that touches files. Search and multipart upload have their
 * own methods, which reject requests that differ from the expected form, so a client's formatting
 * mistakes surface as a 400. addFile creates files for tests and uploads alike.
 */
#include "tests/fakes/fake_google_drive.h"

#include <regex>

namespace brimlode::testing {

namespace {

constexpr char kInFolder[] = "'appDataFolder' in parents and trashed = false";

// The text of a quoted query literal with its "\" escapes undone; none when it is malformed.
std::optional<std::string> unquoted(const std::string& literal) {
  // The length check keeps a lone quote from counting as both the opening and the closing one.
  if (literal.size() < 2 || literal.front() != '\'' || literal.back() != '\'') return std::nullopt;
  std::string text;
  for (size_t i = 1; i + 1 < literal.size(); ++i) {
    char c = literal[i];
    if (c == '\\') {
      // A backslash right before the closing quote has nothing to escape. Otherwise the next
      // character is taken literally, so 'it\'s' gives it's.
      if (i + 2 >= literal.size()) return std::nullopt;
      c = literal[++i];
    } else if (c == '\'') {
      // A bare quote inside would end the literal early.
      return std::nullopt;
    }
    text += c;
  }
  return text;
}

}  // namespace

FakeGoogleDrive::FakeGoogleDrive(const std::string& certificateAndKeyPem,
                                 const platform::Clock& clock, platform::Timers& timers, int port)
    : FakeDriveServer(certificateAndKeyPem, clock, timers, port) {}

std::string FakeGoogleDrive::addFile(const std::string& name, const std::string& text) {
  std::string id = "F" + std::to_string(nextId_++);
  files_[id] = {name, text};
  return id;
}

std::optional<std::string> FakeGoogleDrive::fileText(const std::string& id) const {
  auto found = files_.find(id);
  if (found == files_.end()) return std::nullopt;
  return found->second.text;
}

std::vector<std::string> FakeGoogleDrive::fileNames() const {
  std::vector<std::string> names;
  // The map orders ids as text, so "F10" comes before "F2". Search pages follow the same order.
  for (const auto& [id, file] : files_) names.push_back(file.name);
  return names;
}

ScriptedAnswer FakeGoogleDrive::ownAnswer(const LoggedRequest& request) {
  const std::string& path = request.path;
  if (request.method == "GET" && path == "/o/oauth2/v2/auth") return oauth_.authorize(request);
  if (request.method == "POST" && path == "/token") return oauth_.token(request);
  if (request.method == "POST" && path == "/revoke") {
    std::map<std::string, std::string> query = FakeOAuthProvider::paramsOf(request.query);
    // The token has to come in the query; a body of any kind is refused.
    if (!request.body.empty() || !query.contains("token")) return {.status = 400};
    oauth_.expireAccessToken(query["token"]);
    return {.status = 200};
  }
  if (!path.starts_with("/drive/v3/") && !path.starts_with("/upload/drive/v3/")) {
    return {.status = 404};
  }
  if (!oauth_.hasLiveBearer(request)) {
    return FakeOAuthProvider::json(401, {{"error", {{"code", 401}}}});
  }
  if (request.method == "GET" && path == "/drive/v3/about") {
    return FakeOAuthProvider::json(200, {{"user", {{"displayName", "Test"}}}});
  }
  if (request.method == "GET" && path == "/drive/v3/files") return search(request);
  if (request.method == "POST" && path == "/upload/drive/v3/files") {
    return createMultipart(request);
  }
  std::string id = path.substr(path.rfind('/') + 1);
  auto file = files_.find(id);
  // Rebuilding the full path from the last segment rules out extra segments, which taking that
  // segment alone would let through. The query must match exactly as well.
  bool media = path == "/drive/v3/files/" + id && request.query == "alt=media";
  bool patch = path == "/upload/drive/v3/files/" + id && request.query == "uploadType=media";
  bool remove = path == "/drive/v3/files/" + id && request.method == "DELETE";
  if (!(request.method == "GET" && media) && !(request.method == "PATCH" && patch) && !remove) {
    return {.status = 400};
  }
  // Checked after the route, so an unsupported request is a 400 even for an unknown id.
  if (file == files_.end()) return FakeOAuthProvider::json(404, {{"error", {{"code", 404}}}});
  if (remove) {
    files_.erase(file);
    return {.status = 204};
  }
  if (patch) {
    file->second.text = request.body;
    return FakeOAuthProvider::json(200, {{"id", id}, {"name", file->second.name}});
  }
  return {.status = 200, .body = file->second.text};
}

ScriptedAnswer FakeGoogleDrive::search(const LoggedRequest& request) {
  std::map<std::string, std::string> query = FakeOAuthProvider::paramsOf(request.query);
  // Indexing the map gives an empty string for an absent parameter, so leaving out either one is
  // refused as well.
  if (query["spaces"] != "appDataFolder" || !query["fields"].ends_with("files(id,name)")) {
    return {.status = 400};
  }
  const std::string& q = query["q"];
  // The greedy middle group also accepts quotes inside the name; unquoted then decides whether
  // they were escaped.
  static const std::regex named("^name (=|contains) ('.*') and " + std::string(kInFolder) + "$");
  std::smatch match;
  std::optional<std::string> name;
  bool contains = false;
  if (std::regex_match(q, match, named)) {
    name = unquoted(match[2]);
    contains = match[1] == "contains";
    if (!name) return {.status = 400};
  } else if (q != kInFolder) {
    return {.status = 400};
  }
  nlohmann::json files = nlohmann::json::array();
  size_t from = query.contains("pageToken") ? std::stoul(query["pageToken"]) : 0;
  size_t index = 0;
  for (const auto& [id, file] : files_) {
    bool hit = !name || (contains ? (containsIsPrefix_ ? file.name.starts_with(*name)
                                                       : file.name.find(*name) != std::string::npos)
                                  : file.name == *name);
    if (!hit) continue;
    // The index counts hits, not files, so pages stay full when other names lie between. With
    // three hits and a page size of 2, the first page names token "2" and the second starts at the
    // third hit.
    if (index >= from && index < from + pageSize_) {
      files.push_back({{"id", id}, {"name", file.name}});
    }
    ++index;
  }
  nlohmann::json answer = {{"files", files}};
  // After the loop the index is the total number of hits.
  if (from + pageSize_ < index && query["fields"].find("nextPageToken") != std::string::npos) {
    answer["nextPageToken"] = std::to_string(from + pageSize_);
  }
  return FakeOAuthProvider::json(200, answer);
}

ScriptedAnswer FakeGoogleDrive::createMultipart(const LoggedRequest& request) {
  const std::string prefix = "multipart/related; boundary=";
  std::string type = FakeOAuthProvider::header(request, "Content-Type").value_or("");
  if (request.query != "uploadType=multipart" || !type.starts_with(prefix)) {
    return {.status = 400};
  }
  const std::string boundary = type.substr(prefix.size());
  // These three strings are the exact framing around the metadata and the text, so a missing CRLF
  // or a different header leaves no match.
  const std::string opening =
      "--" + boundary + "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n";
  const std::string between = "\r\n--" + boundary + "\r\nContent-Type: application/json\r\n\r\n";
  const std::string closing = "\r\n--" + boundary + "--";
  const std::string& body = request.body;
  size_t split = body.find(between);
  // The last condition keeps the second part's header from overlapping the closing delimiter.
  // Equality is allowed and means an empty file.
  if (boundary.empty() || !body.starts_with(opening) || split == std::string::npos ||
      !body.ends_with(closing) || split + between.size() > body.size() - closing.size()) {
    return {.status = 400};
  }
  nlohmann::json metadata =
      nlohmann::json::parse(body.substr(opening.size(), split - opening.size()), nullptr, false);
  // On a non-const object operator[] adds a missing key as null, so an absent "name" or "parents"
  // fails the comparison instead of throwing.
  if (!metadata.is_object() || !metadata["name"].is_string() ||
      metadata["parents"] != nlohmann::json::array({"appDataFolder"})) {
    return {.status = 400};
  }
  size_t content = split + between.size();
  std::string id = addFile(metadata["name"].get<std::string>(),
                           body.substr(content, body.size() - closing.size() - content));
  return FakeOAuthProvider::json(200, {{"id", id}, {"name", files_[id].name}});
}

}  // namespace brimlode::testing
