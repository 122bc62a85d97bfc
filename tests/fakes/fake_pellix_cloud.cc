/*
 * Runs an account and vault service in memory behind a loopback server. Each request goes to
 * respond(), where a scripted answer can take the place of ownAnswer(), which picks a route,
 * resolves the bearer token to a session and calls the handler with that session's user. The
 * constructor registers the built-in routes, and further fakes add theirs through the same calls.
 * Sessions are marked as ended rather than removed, so their tokens can still be listed. Registry
 * and vaults are shared by all sessions, while accounts and sessions belong to a user id.
 */
#include "tests/fakes/fake_pellix_cloud.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

namespace brimlode::testing {

nlohmann::json FakeRequest::json() const {
  // Does not throw: a body that is not JSON becomes a discarded value, which fails the is_object
  // checks of the handlers.
  return nlohmann::json::parse(logged.body, nullptr, false);
}

FakePellixCloud::FakePellixCloud(const std::string& certificateAndKeyPem,
                                 const platform::Clock& clock, platform::Timers& timers, int port)
    : server_(certificateAndKeyPem, clock, timers, port) {
  // The server and several handlers keep this pointer, so the object must stay at its address
  // while requests can arrive.
  server_.respondWith([this](const LoggedRequest& request) { return respond(request); });
  // Open without a session, because the client calls it when its access token has expired; the
  // refresh token in the body identifies the session.
  route(
      "POST", "/api/auth/refresh", [this](const FakeRequest& request) { return refresh(request); },
      false);
  route("GET", "/api/auth/verify", [](const FakeRequest& request) {
    return json(200, {{"valid", true}, {"userId", request.userId}});
  });
  route("POST", "/api/auth/logout", [this](const FakeRequest& request) { return logout(request); });
  addVaultRoutes();
  addAccountRoutes();
}

std::optional<std::string> FakePellixCloud::emailOf(const std::string& userId) const {
  // Accounts are keyed by email, so finding one by user id takes a search. A session seeded for a
  // user without an account gives nullopt.
  for (const auto& [email, account] : accounts_) {
    if (account.second == userId) return email;
  }
  return std::nullopt;
}

ScriptedAnswer FakePellixCloud::newSessionAnswer(int status, const std::string& userId) {
  // One number names both tokens: the first session gets "a1" and "r1". refresh() uses the same
  // counter, so a number is not handed out twice.
  std::string number = std::to_string(nextTokenNumber_++);
  addSession(userId, "a" + number, "r" + number);
  return json(status, {{"token", "a" + number},
                       {"refreshToken", {{"token", "r" + number}}},
                       {"user", {{"id", userId}}}});
}

void FakePellixCloud::addAccountRoutes() {
  // Reads a missing or non-string member as an empty string. The handlers capture it by copy, as
  // they are called long after this method has returned.
  auto text = [](const nlohmann::json& body, const char* name) {
    return body.is_object() && body.contains(name) && body[name].is_string()
               ? body[name].get<std::string>()
               : std::string();
  };
  route(
      "POST", "/api/auth/register",
      [this, text](const FakeRequest& request) {
        nlohmann::json body = request.json();
        std::string email = text(body, "email");
        // Tested before addAccount, which would overwrite the password and user id of the existing
        // account.
        if (accounts_.contains(email)) return json(409, {{"code", "email_taken"}});
        std::string userId = "u" + std::to_string(accounts_.size() + 1);
        addAccount(email, text(body, "password"), userId);
        return newSessionAnswer(201, userId);
      },
      false);
  route(
      "POST", "/api/auth/login",
      [this, text](const FakeRequest& request) {
        nlohmann::json body = request.json();
        auto account = accounts_.find(text(body, "email"));
        // An unknown email and a wrong password get the same answer, and both count as a failed
        // login.
        if (account == accounts_.end() || account->second.first != text(body, "password")) {
          ++failedLogins_;
          return json(401, {{"code", "invalid_credentials"}});
        }
        return newSessionAnswer(200, account->second.second);
      },
      false);
  route("PUT", "/api/auth/email", [this, text](const FakeRequest& request) {
    nlohmann::json body = request.json();
    std::optional<std::string> email = emailOf(request.userId);
    // The index cannot add an account here, since emailOf has just found this key.
    if (!email || accounts_[*email].first != text(body, "currentPassword")) {
      return json(401, {{"code", "invalid_credentials"}});
    }
    std::string wanted = text(body, "newEmail");
    // Goes through unsigned char because tolower is undefined for negative values.
    std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // For text of spaces only, the search finds nothing and the whole string is erased; the next
    // line then has nothing left to cut.
    wanted.erase(0, wanted.find_first_not_of(' '));
    wanted.erase(wanted.find_last_not_of(' ') + 1);
    // Keeping one's own address is allowed; only an address of another account is a conflict.
    if (wanted != *email && accounts_.contains(wanted)) return json(409, {{"code", "email_taken"}});
    // Moves the map node to its new key, so password and user id stay as they are. The conflict
    // check has to come first, because insert does not replace an existing key.
    auto account = accounts_.extract(*email);
    account.key() = wanted;
    accounts_.insert(std::move(account));
    // Ends every session of the user, on other devices too. This must happen before
    // newSessionAnswer, or the session handed out in the answer would be ended as well.
    for (Session& session : sessions_) {
      if (session.userId == request.userId) session.ended = true;
    }
    ScriptedAnswer answer = newSessionAnswer(200, request.userId);
    return answer;
  });
  route("DELETE", "/api/auth/account", [this, text](const FakeRequest& request) {
    std::optional<std::string> email = emailOf(request.userId);
    // A wrong password gives 403 here, where the change of email gives 401.
    if (!email || accounts_[*email].first != text(request.json(), "password")) {
      return json(403, {{"code", "invalid_credentials"}});
    }
    accounts_.erase(*email);
    // Without this, the tokens of the deleted account would still pass the session check in
    // ownAnswer.
    for (Session& session : sessions_) {
      if (session.userId == request.userId) session.ended = true;
    }
    return ScriptedAnswer{.status = 204};
  });
  // Answers 202 whatever the body says, so the answer does not tell whether an account exists.
  route(
      "POST", "/api/auth/reset/request",
      [](const FakeRequest&) { return json(202, nlohmann::json::object()); }, false);
  route("POST", "/api/feedback", [](const FakeRequest&) {
    return json(201, {{"message", "Feedback received"}});
  });
}

void FakePellixCloud::addVaultRoutes() {
  route("GET", "/api/registry", [this](const FakeRequest&) {
    // There is no registry until the first PUT, which is different from an empty one.
    if (!registry_) return ScriptedAnswer{.status = 404};
    return json(200, {{"data", *registry_}});
  });
  route("PUT", "/api/registry", [this](const FakeRequest& request) {
    nlohmann::json body = request.json();
    if (!body.is_object() || !body.contains("data") || !body["data"].is_string()) {
      return ScriptedAnswer{.status = 400};
    }
    // The data is kept as an opaque string and returned unchanged by the GET above.
    registry_ = body["data"].get<std::string>();
    return json(200, nlohmann::json::object());
  });
  route("GET", "/api/vaults", [this](const FakeRequest&) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, vault] : vaults_) list.push_back({{"id", id}, {"name", vault.name}});
    return json(200, {{"vaults", list}});
  });
  for (const char* method : {"GET", "PUT", "DELETE"}) {
    // The path without an id means the vault "default", the same entry that "/api/vaults/default"
    // reaches.
    route(method, "/api/vault",
          [this](const FakeRequest& request) { return vaultRequest(request, "default", false); });
    // A prefix route, because "/meta" may follow the id. Segment routes win over it, so routes
    // such as those for members can be added under the same prefix.
    routePrefix(method, "/api/vaults/", [this](const FakeRequest& request) {
      std::string rest = request.logged.path.substr(std::string("/api/vaults/").size());
      // "v1/meta" asks for the metadata of "v1", while a plain "meta" has no slash before it and
      // is taken as a vault id.
      bool meta = rest.ends_with("/meta");
      if (meta) rest.resize(rest.size() - std::string("/meta").size());
      // Rejects an empty id, as in "/api/vaults//meta", and deeper paths that no other route has
      // claimed.
      if (rest.empty() || rest.find('/') != std::string::npos) return ScriptedAnswer{.status = 404};
      return vaultRequest(request, rest, meta);
    });
  }
  route("GET", "/api/vault/meta",
        [this](const FakeRequest& request) { return vaultRequest(request, "default", true); });
}

ScriptedAnswer FakePellixCloud::vaultRequest(const FakeRequest& request, const std::string& id,
                                             bool meta) {
  const std::string& method = request.logged.method;
  auto stored = vaults_.find(id);
  // Handled before the check for a stored vault, since a PUT may create one.
  if (method == "PUT" && !meta) {
    nlohmann::json body = request.json();
    if (!body.is_object() || !body.contains("data") || !body["data"].is_string()) {
      return {.status = 400};
    }
    // Creates the vault when the id is new. The name changes only if the body has one, so an
    // update without "vaultName" keeps the old name.
    StoredVault& vault = vaults_[id];
    vault.text = body["data"].get<std::string>();
    // Metadata set by a test described the former text; from now on it is worked out from the new
    // one.
    vault.meta.reset();
    if (body.contains("vaultName") && body["vaultName"].is_string()) {
      vault.name = body["vaultName"].get<std::string>();
    }
    return json(200, {{"ok", true}});
  }
  // Metadata can only be read: a PUT or DELETE on it gives 404 even when the vault exists.
  if (stored == vaults_.end() || (meta && method != "GET")) return {.status = 404};
  if (method == "DELETE") {
    vaults_.erase(stored);
    return {.status = 204};
  }
  // Returns the text exactly as stored, not wrapped in an object as the PUT body was.
  if (!meta) return {.status = 200, .body = stored->second.text};
  // Metadata from setMeta comes before what the text says, which lets a test make the two
  // disagree.
  if (stored->second.meta) return json(200, *stored->second.meta);
  return json(200, syncMetaOf(stored->second.text));
}

nlohmann::json FakePellixCloud::syncMetaOf(const std::string& text) {
  // Text that is not JSON, or has no "sync" object, gives an empty object instead of an error.
  nlohmann::json envelope = nlohmann::json::parse(text, nullptr, false);
  nlohmann::json answer = nlohmann::json::object();
  if (envelope.is_object() && envelope.contains("sync") && envelope["sync"].is_object()) {
    for (const char* field : {"lastModified", "checksum", "deviceId"}) {
      // Copies just these three fields, whatever their type, and leaves out missing ones: a sync
      // of {"checksum": "c1", "x": 1} gives {"checksum": "c1"}.
      if (envelope["sync"].contains(field)) answer[field] = envelope["sync"][field];
    }
  }
  return answer;
}

void FakePellixCloud::seedVault(const std::string& id, const std::string& text,
                                const std::string& name) {
  // Replaces the whole entry, so metadata set earlier with setMeta is dropped.
  vaults_[id] = {.text = text, .name = name, .meta = std::nullopt};
}

std::optional<std::string> FakePellixCloud::vaultText(const std::string& id) const {
  auto found = vaults_.find(id);
  if (found == vaults_.end()) return std::nullopt;
  return found->second.text;
}

std::optional<std::string> FakePellixCloud::vaultName(const std::string& id) const {
  auto found = vaults_.find(id);
  if (found == vaults_.end()) return std::nullopt;
  return found->second.name;
}

std::vector<std::string> FakePellixCloud::vaultIds() const {
  std::vector<std::string> ids;
  for (const auto& [id, vault] : vaults_) ids.push_back(id);
  return ids;
}

void FakePellixCloud::setMeta(const std::string& id, nlohmann::json meta) {
  // An unknown id adds a vault, which then also appears in vaultIds and the vault list.
  vaults_[id].meta = std::move(meta);
}

std::string FakePellixCloud::host() const { return "localhost:" + std::to_string(port()); }

void FakePellixCloud::addAccount(const std::string& email, const std::string& password,
                                 const std::string& userId) {
  // Overwrites an account with the same email. Sessions are not touched, as they refer to the user
  // id.
  accounts_[email] = {password, userId};
}

void FakePellixCloud::addSession(const std::string& userId, const std::string& accessToken,
                                 const std::string& refreshToken) {
  sessions_.push_back({.userId = userId, .accessToken = accessToken, .refreshToken = refreshToken});
}

void FakePellixCloud::expireAccessToken(const std::string& accessToken) {
  for (Session& session : sessions_) {
    // Only the access token stops working; the session goes on and its refresh token can still be
    // used.
    if (session.accessToken == accessToken) session.accessExpired = true;
  }
}

bool FakePellixCloud::isLiveAccessToken(const std::string& accessToken) const {
  for (const Session& session : sessions_) {
    if (session.accessToken == accessToken && !session.ended && !session.accessExpired) {
      return true;
    }
  }
  return false;
}

bool FakePellixCloud::isLiveRefreshToken(const std::string& refreshToken) const {
  for (const Session& session : sessions_) {
    // An expired access token does not matter here, only the end of the session does.
    if (session.refreshToken == refreshToken && !session.ended) return true;
  }
  return false;
}

void FakePellixCloud::script(const std::string& method, const std::string& path,
                             FakeAnswer answer) {
  scripts_.add(method, path, std::move(answer));
}

void FakePellixCloud::scriptPrefix(const std::string& method, const std::string& prefix,
                                   FakeAnswer answer) {
  scripts_.addPrefix(method, prefix, std::move(answer));
}

void FakePellixCloud::route(const std::string& method, const std::string& path, Handler handler,
                            bool needsSession) {
  // For two routes with the same method and exact path, the one registered first answers, so a
  // later call does not replace a built-in route.
  routes_.push_back({method, path, false, std::move(handler), needsSession});
}

void FakePellixCloud::routePrefix(const std::string& method, const std::string& prefix,
                                  Handler handler, bool needsSession) {
  // When several prefixes fit, the longest wins, and among equal ones the first registered.
  routes_.push_back({method, prefix, true, std::move(handler), needsSession});
}

std::vector<LoggedRequest> FakePellixCloud::requestsTo(const std::string& method,
                                                       const std::string& path) const {
  std::vector<LoggedRequest> matching;
  for (const LoggedRequest& request : requests()) {
    // Matches the path alone; the query is kept in a separate field and plays no part.
    if (request.method == method && request.path == path) matching.push_back(request);
  }
  return matching;
}

std::vector<std::string> FakePellixCloud::tokensIssued() const {
  std::vector<std::string> tokens;
  // Includes ended sessions. The tokens that refresh() replaced are no longer in any session and
  // come from retiredTokens_.
  for (const Session& session : sessions_) {
    tokens.push_back(session.accessToken);
    tokens.push_back(session.refreshToken);
  }
  for (const std::string& token : retiredTokens_) tokens.push_back(token);
  return tokens;
}

std::optional<std::string> FakePellixCloud::header(const LoggedRequest& request,
                                                   const std::string& name) {
  for (const auto& [key, value] : request.headers) {
    if (g_ascii_strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return std::nullopt;
}

ScriptedAnswer FakePellixCloud::json(int status, const nlohmann::json& body) {
  return {.status = status, .body = body.dump()};
}

ScriptedAnswer FakePellixCloud::respond(const LoggedRequest& request) {
  // The own answer is passed as a callback, so the state behind it changes only if that callback
  // is run.
  ScriptedAnswer answer = scripts_.answer(request, [&] { return ownAnswer(request); });
  // A fresh connection for every request: a reset then always reaches the client, where libsoup
  // would otherwise send a request again by itself that met a reused connection closing.
  answer.headers.emplace_back("Connection", "close");
  return answer;
}

void FakePellixCloud::routeSegment(const std::string& method, const std::string& prefix,
                                   const std::string& suffix, Handler handler, bool needsSession) {
  // The prefix flag stays false; the last member marks a segment route, which findRoute matches by
  // prefix and suffix together.
  routes_.push_back({method, prefix, false, std::move(handler), needsSession, suffix, true});
}

namespace {

bool isSegmentBetween(const std::string& path, const std::string& prefix,
                      const std::string& suffix) {
  // "<=" demands at least one character in between and keeps prefix and suffix from overlapping.
  // "/api/vaults/v1/share" has 20 characters against 12 + 6, which leaves "v1".
  if (path.size() <= prefix.size() + suffix.size() || !path.starts_with(prefix) ||
      !path.ends_with(suffix)) {
    return false;
  }
  return path.substr(prefix.size(), path.size() - prefix.size() - suffix.size()).find('/') ==
         std::string::npos;
}

}  // namespace

const FakePellixCloud::Route* FakePellixCloud::findRoute(const LoggedRequest& request) const {
  // Exact paths first, then segment routes, then the longest prefix.
  const Route* best = nullptr;
  bool bestIsSegment = false;
  for (const Route& candidate : routes_) {
    // A path known only under another method ends as 404, not 405.
    if (candidate.method != request.method) continue;
    if (candidate.segment) {
      // The first segment route that fits stays, and it replaces any prefix route found so far. So
      // DELETE on a member of a vault added with forVault goes there and not to the general
      // "/api/vaults/" route.
      if (!bestIsSegment && isSegmentBetween(request.path, candidate.path, candidate.suffix)) {
        best = &candidate;
        bestIsSegment = true;
      }
      continue;
    }
    // Returns at once, whatever was found before, so an exact path wins regardless of the order of
    // registration.
    if (!candidate.prefix && candidate.path == request.path) return &candidate;
    if (candidate.prefix && !bestIsSegment && request.path.starts_with(candidate.path) &&
        (best == nullptr || candidate.path.size() > best->path.size())) {
      best = &candidate;
    }
  }
  return best;
}

// Also returns a session whose access token has expired, so that ownAnswer can tell that case from
// an unknown token.
FakePellixCloud::Session* FakePellixCloud::sessionOfAccess(const std::string& token) {
  for (Session& session : sessions_) {
    if (session.accessToken == token && !session.ended) return &session;
  }
  return nullptr;
}

ScriptedAnswer FakePellixCloud::ownAnswer(const LoggedRequest& request) {
  const Route* found = findRoute(request);
  if (found == nullptr) return {.status = 404};
  FakeRequest incoming{.logged = request, .userId = {}};
  if (found->needsSession) {
    std::optional<std::string> authorization = header(request, "Authorization");
    const std::string prefix = "Bearer ";
    Session* session = authorization && authorization->starts_with(prefix)
                           ? sessionOfAccess(authorization->substr(prefix.size()))
                           : nullptr;
    // An unknown or ended token gets a bare 401, an expired one the code "token_expired", so the
    // two cases can be told apart.
    if (session == nullptr) return {.status = 401};
    if (session->accessExpired) return json(401, {{"code", "token_expired"}});
    // Copied before the handler runs, since a handler may add sessions and the pointer is not used
    // after this.
    incoming.userId = session->userId;
  }
  return found->handler(incoming);
}

ScriptedAnswer FakePellixCloud::refresh(const FakeRequest& request) {
  // Counts every call that gets here, including those that are then refused.
  ++refreshCount_;
  nlohmann::json body = request.json();
  if (!body.is_object() || !body.contains("refreshToken") || !body["refreshToken"].is_string()) {
    return {.status = 400};
  }
  for (Session& session : sessions_) {
    // Each refresh token works once: the session takes a new pair below, so the old one matches
    // nothing and ends in 401.
    if (session.ended || session.refreshToken != body["refreshToken"].get<std::string>()) continue;
    std::string number = std::to_string(nextTokenNumber_++);
    // Both old tokens have to be saved before they are overwritten, or tokensIssued would lose
    // them.
    retiredTokens_.push_back(session.accessToken);
    retiredTokens_.push_back(session.refreshToken);
    session.accessToken = "a" + number;
    session.refreshToken = "r" + number;
    // The expiry belonged to the old access token; left set, it would make the new one fail at
    // once.
    session.accessExpired = false;
    return json(
        200, {{"token", session.accessToken}, {"refreshToken", {{"token", session.refreshToken}}}});
  }
  return {.status = 401};
}

ScriptedAnswer FakePellixCloud::logout(const FakeRequest& request) {
  std::optional<std::string> authorization = header(request.logged, "Authorization");
  // The header can be read without a check because the route needs a session, so ownAnswer has
  // already found "Bearer " and a live token. Registering logout without a session would break
  // this. Ending the session stops its refresh token too.
  if (Session* session = sessionOfAccess(authorization->substr(7))) session->ended = true;
  return json(200, nlohmann::json::object());
}

}  // namespace brimlode::testing
