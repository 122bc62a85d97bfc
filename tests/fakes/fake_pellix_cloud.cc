#include "tests/fakes/fake_pellix_cloud.h"

#include <glib.h>

namespace brimlode::testing {

nlohmann::json FakeRequest::json() const {
  return nlohmann::json::parse(logged.body, nullptr, false);
}

FakePellixCloud::FakePellixCloud(const std::string& certificateAndKeyPem,
                                 const platform::Clock& clock, platform::Timers& timers)
    : server_(certificateAndKeyPem, clock, timers) {
  server_.respondWith([this](const LoggedRequest& request) { return respond(request); });
  route(
      "POST", "/api/auth/refresh", [this](const FakeRequest& request) { return refresh(request); },
      false);
  route("GET", "/api/auth/verify", [](const FakeRequest& request) {
    return json(200, {{"valid", true}, {"userId", request.userId}});
  });
  route("POST", "/api/auth/logout", [this](const FakeRequest& request) { return logout(request); });
}

std::string FakePellixCloud::host() const { return "localhost:" + std::to_string(port()); }

void FakePellixCloud::addAccount(const std::string& email, const std::string& password,
                                 const std::string& userId) {
  accounts_[email] = {password, userId};
}

void FakePellixCloud::addSession(const std::string& userId, const std::string& accessToken,
                                 const std::string& refreshToken) {
  sessions_.push_back({.userId = userId, .accessToken = accessToken, .refreshToken = refreshToken});
}

void FakePellixCloud::expireAccessToken(const std::string& accessToken) {
  for (Session& session : sessions_) {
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
    if (session.refreshToken == refreshToken && !session.ended) return true;
  }
  return false;
}

void FakePellixCloud::script(const std::string& method, const std::string& path,
                             FakeAnswer answer) {
  scripts_[{method, path}].push_back(std::move(answer));
}

void FakePellixCloud::route(const std::string& method, const std::string& path, Handler handler,
                            bool needsSession) {
  routes_.push_back({method, path, false, std::move(handler), needsSession});
}

void FakePellixCloud::routePrefix(const std::string& method, const std::string& prefix,
                                  Handler handler, bool needsSession) {
  routes_.push_back({method, prefix, true, std::move(handler), needsSession});
}

std::vector<LoggedRequest> FakePellixCloud::requestsTo(const std::string& method,
                                                       const std::string& path) const {
  std::vector<LoggedRequest> matching;
  for (const LoggedRequest& request : requests()) {
    if (request.method == method && request.path == path) matching.push_back(request);
  }
  return matching;
}

std::vector<std::string> FakePellixCloud::tokensIssued() const {
  std::vector<std::string> tokens;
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
  FakeAnswer scripted;
  auto queue = scripts_.find({request.method, request.path});
  if (queue != scripts_.end() && !queue->second.empty()) {
    scripted = std::move(queue->second.front());
    queue->second.pop_front();
  }
  if (scripted.resets) return ScriptedAnswer::hangUp();
  if (scripted.hangs) return ScriptedAnswer::none();
  ScriptedAnswer answer = scripted.status >= 0 ? ScriptedAnswer{.status = scripted.status,
                                                                .body = scripted.body,
                                                                .headers = scripted.headers}
                                               : ownAnswer(request);
  answer.delay += scripted.delay;
  // A fresh connection for every request: a reset then always reaches the client, where libsoup
  // would otherwise send a request again by itself that met a reused connection closing.
  answer.headers.emplace_back("Connection", "close");
  return answer;
}

const FakePellixCloud::Route* FakePellixCloud::findRoute(const LoggedRequest& request) const {
  // Exact paths first, then the longest prefix.
  const Route* best = nullptr;
  for (const Route& candidate : routes_) {
    if (candidate.method != request.method) continue;
    if (!candidate.prefix && candidate.path == request.path) return &candidate;
    if (candidate.prefix && request.path.starts_with(candidate.path) &&
        (best == nullptr || candidate.path.size() > best->path.size())) {
      best = &candidate;
    }
  }
  return best;
}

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
    if (session == nullptr) return {.status = 401};
    if (session->accessExpired) return json(401, {{"code", "token_expired"}});
    incoming.userId = session->userId;
  }
  return found->handler(incoming);
}

ScriptedAnswer FakePellixCloud::refresh(const FakeRequest& request) {
  ++refreshCount_;
  nlohmann::json body = request.json();
  if (!body.is_object() || !body.contains("refreshToken") || !body["refreshToken"].is_string()) {
    return {.status = 400};
  }
  for (Session& session : sessions_) {
    if (session.ended || session.refreshToken != body["refreshToken"].get<std::string>()) continue;
    std::string number = std::to_string(nextTokenNumber_++);
    retiredTokens_.push_back(session.accessToken);
    retiredTokens_.push_back(session.refreshToken);
    session.accessToken = "a" + number;
    session.refreshToken = "r" + number;
    session.accessExpired = false;
    return json(
        200, {{"token", session.accessToken}, {"refreshToken", {{"token", session.refreshToken}}}});
  }
  return {.status = 401};
}

ScriptedAnswer FakePellixCloud::logout(const FakeRequest& request) {
  std::optional<std::string> authorization = header(request.logged, "Authorization");
  if (Session* session = sessionOfAccess(authorization->substr(7))) session->ended = true;
  return json(200, nlohmann::json::object());
}

}  // namespace brimlode::testing
