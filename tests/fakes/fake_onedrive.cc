/*
 * Answers OneDrive requests from a map of item paths to text and modification time. ownAnswer()
 * sends sign-in requests to the OAuth fake, demands a live bearer for the rest, and then works out
 * the item from the path. Folder listings go to children(), which filters and pages over the same
 * map, so uploads, seeded items and deletions show up there at once.
 */
#include "tests/fakes/fake_onedrive.h"

#include <regex>

namespace brimlode::testing {

namespace {

constexpr char kItems[] = "/v1.0/me/drive/special/approot:";
constexpr char kFolder[] = "/Apps/Brimlode";

ScriptedAnswer json(int status, const nlohmann::json& body) {
  return FakeOAuthProvider::json(status, body);
}

ScriptedAnswer itemNotFound() { return json(404, {{"error", {{"code", "itemNotFound"}}}}); }

}  // namespace

FakeOneDrive::FakeOneDrive(const std::string& certificateAndKeyPem, const platform::Clock& clock,
                           platform::Timers& timers, int port)
    : FakeDriveServer(certificateAndKeyPem, clock, timers, port) {}

void FakeOneDrive::putItem(const std::string& path, const std::string& text,
                           const std::string& lastModified) {
  // Replaces both text and time of an item that already exists.
  items_[path] = {text, lastModified};
}

std::optional<std::string> FakeOneDrive::item(const std::string& path) const {
  auto found = items_.find(path);
  if (found == items_.end()) return std::nullopt;
  return found->second.first;
}

ScriptedAnswer FakeOneDrive::ownAnswer(const LoggedRequest& request) {
  const std::string& path = request.path;
  if (request.method == "GET" && path == "/common/oauth2/v2.0/authorize") {
    return oauth_.authorize(request);
  }
  if (request.method == "POST" && path == "/common/oauth2/v2.0/token") {
    return oauth_.token(request);
  }
  if (!path.starts_with("/v1.0/")) return {.status = 404};
  // Checked after the sign-in routes, which have to work without a token, and before the path is
  // looked at any further.
  if (!oauth_.hasLiveBearer(request)) {
    return json(401, {{"error", {{"code", "InvalidAuthenticationToken"}}}});
  }
  if (request.method == "GET" && path == "/v1.0/me/drive") {
    return json(200, {{"id", "drive-1"}, {"driveType", "personal"}});
  }
  if (!path.starts_with(kItems)) return {.status = 400};
  // The rest keeps its leading slash: "/Apps/Brimlode/a.json:/content" is stored under
  // "/Apps/Brimlode/a.json".
  std::string rest = path.substr(std::string(kItems).size());
  // Has to come before the item lookup, which would take ":/children" as part of an item's path
  // and answer 404.
  if (request.method == "GET" && rest == std::string(kFolder) + ":/children") {
    return children(request);
  }
  bool content = rest.ends_with(":/content");
  // 9 is the length of ":/content".
  std::string itemPath = content ? rest.substr(0, rest.size() - 9) : rest;
  auto stored = items_.find(itemPath);
  if (request.method == "PUT" && content) {
    // Read before the assignment below, which creates the item and would hide whether it was new.
    bool replaced = stored != items_.end();
    // An upload gets a fixed time 26 hours after the default of putItem, so it counts as newer
    // than an item seeded with that default.
    items_[itemPath] = {request.body, "2027-01-03T12:00:00Z"};
    return json(replaced ? 200 : 201, {{"name", itemPath.substr(itemPath.rfind('/') + 1)}});
  }
  // From here on each request needs an item that exists.
  if (stored == items_.end()) return itemNotFound();
  if (request.method == "DELETE" && !content) {
    items_.erase(stored);
    return {.status = 204};
  }
  if (request.method == "GET" && content) return {.status = 200, .body = stored->second.first};
  if (request.method == "GET") {
    return json(200, {{"name", itemPath.substr(itemPath.rfind('/') + 1)},
                      {"lastModifiedDateTime", stored->second.second}});
  }
  return {.status = 400};
}

ScriptedAnswer FakeOneDrive::children(const LoggedRequest& request) {
  std::map<std::string, std::string> query = FakeOAuthProvider::paramsOf(request.query);
  static const std::regex endsWith("^endswith\\(name,'([^']*)'\\)$");
  std::smatch match;
  // A missing filter is read as an empty string, which does not match and gives 400.
  if (!std::regex_match(query["$filter"], match, endsWith)) return {.status = 400};
  const std::string ending = match[1];
  size_t from = query.contains("$skiptoken") ? std::stoul(query["$skiptoken"]) : 0;
  nlohmann::json value = nlohmann::json::array();
  size_t index = 0;
  const std::string prefix = std::string(kFolder) + "/";
  for (const auto& [path, stored] : items_) {
    std::string name = path.substr(prefix.size());
    if (!path.starts_with(prefix) || name.find('/') != std::string::npos ||
        !name.ends_with(ending)) {
      continue;
    }
    // The index counts matching names, not stored items, and runs on past the page so that it ends
    // as the total.
    if (index >= from && index < from + pageSize_) value.push_back({{"name", name}});
    ++index;
  }
  nlohmann::json answer = {{"value", value}};
  // With 5 matches and pages of 2, the links carry 2 and then 4, and the third page has none as 6
  // is not below 5. The second link holds both tokens, because it extends the query it was asked
  // with; paramsOf keeps the last one, 4.
  if (from + pageSize_ < index) {
    answer["@odata.nextLink"] = base() + request.path + "?" + request.query +
                                "&$skiptoken=" + std::to_string(from + pageSize_);
  }
  return json(200, answer);
}

}  // namespace brimlode::testing
