#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/async/timers.h"
#include "platform/clock.h"
#include "tests/fakes/fake_scripts.h"
#include "tests/support/loopback_https_server.h"

namespace brimlode::testing {

// A request the fake read, with what the routes need of it.
struct FakeRequest {
  const LoggedRequest& logged;
  // The account the bearer token belongs to; set on routes that need a session.
  std::string userId;

  nlohmann::json json() const;
};

// A fake of the maker's cloud API on a loopback HTTPS server of our own, on the tests' main loop:
// accounts and their sessions, the bearer check, the session routes, per-route scripts and a
// timed log of every request. Later routes are added with route() / routePrefix().
//
// Session routes: POST "/api/auth/refresh" rotates a live refresh token (the new tokens are
// "a2"/"r2", "a3"/"r3", ... in the order of rotations) and answers {"token", "refreshToken":
// {"token"}}, else 401; GET "/api/auth/verify" answers 200 for a live bearer; POST
// "/api/auth/logout" ends the bearer's session. A route that needs a session answers 401 with an
// empty body for a missing or unknown bearer and {"code":"token_expired"} for an expired one.
//
// Vault storage: "/api/registry" (GET {"data"} or 404, PUT {"data"}), "/api/vaults" (GET
// {"vaults": [{"id", "name"}]}), and one vault under "/api/vault" (the id "default") or
// "/api/vaults/" + id: GET the stored text as it is, PUT {"data", "vaultName"}, DELETE, and GET
// ".../meta" from the stored envelope's "sync" block (or the meta set for the vault).
//
// Account: POST "/api/auth/register" (201 with a new session, 409 {"code":"email_taken"}), POST
// "/api/auth/login" (200 with a new session, else 401 {"code":"invalid_credentials"}, counted),
// PUT "/api/auth/email" (checks the current password, ends the account's other sessions, new
// tokens), DELETE "/api/auth/account" (reads {"password"}; 204, or 403 for a wrong one), POST
// "/api/auth/reset/request" (202), POST "/api/feedback" (201). New sessions get tokens from the
// same count as rotations.
class FakePellixCloud {
 public:
  using Handler = std::function<ScriptedAnswer(const FakeRequest&)>;

  FakePellixCloud(const std::string& certificateAndKeyPem, const platform::Clock& clock,
                  platform::Timers& timers, int port = 0);
  FakePellixCloud(const FakePellixCloud&) = delete;
  FakePellixCloud& operator=(const FakePellixCloud&) = delete;

  // "localhost:" + port: the host of a client endpoint.
  std::string host() const;
  int port() const { return server_.port(); }

  // Seeding.
  void addAccount(const std::string& email, const std::string& password, const std::string& userId);
  void addSession(const std::string& userId, const std::string& accessToken,
                  const std::string& refreshToken);
  // The token stays known, so that the bearer check answers {"code":"token_expired"}.
  void expireAccessToken(const std::string& accessToken);
  bool isLiveAccessToken(const std::string& accessToken) const;
  bool isLiveRefreshToken(const std::string& refreshToken) const;
  std::optional<std::string> emailOf(const std::string& userId) const;
  bool hasAccount(const std::string& email) const { return accounts_.contains(email); }
  int failedLoginCount() const { return failedLogins_; }

  // Answers of one route ("POST", "/api/auth/refresh"), used in order before its own answers.
  void script(const std::string& method, const std::string& path, FakeAnswer answer);
  // The same for every path that begins with the prefix (a conflict copy of an unknown time),
  // used when the exact path has no script.
  void scriptPrefix(const std::string& method, const std::string& prefix, FakeAnswer answer);

  // Adds a route for an exact path, or for every path that begins with the prefix.
  void route(const std::string& method, const std::string& path, Handler handler,
             bool needsSession = true);
  void routePrefix(const std::string& method, const std::string& prefix, Handler handler,
                   bool needsSession = true);
  // Adds a route for the paths prefix + one segment without "/" + suffix, such as
  // "/api/vaults/{id}/members" (the suffix may be empty); it is chosen before every prefix route.
  void routeSegment(const std::string& method, const std::string& prefix, const std::string& suffix,
                    Handler handler, bool needsSession = true);

  // The vaults the fake stores.
  void seedVault(const std::string& id, const std::string& text, const std::string& name = {});
  std::optional<std::string> vaultText(const std::string& id) const;
  std::optional<std::string> vaultName(const std::string& id) const;
  std::vector<std::string> vaultIds() const;
  // The meta answer of the vault in place of its sync block (an ISO text, missing fields, ...).
  void setMeta(const std::string& id, nlohmann::json meta);
  void seedRegistry(const std::string& data) { registry_ = data; }
  const std::optional<std::string>& registry() const { return registry_; }

  const std::vector<LoggedRequest>& requests() const { return server_.requests(); }
  std::vector<LoggedRequest> requestsTo(const std::string& method, const std::string& path) const;
  int refreshCount() const { return refreshCount_; }
  // Every token the fake handed out or was seeded with.
  std::vector<std::string> tokensIssued() const;

  // The value of a header of a logged request, its name compared without regard to case.
  static std::optional<std::string> header(const LoggedRequest& request, const std::string& name);
  static ScriptedAnswer json(int status, const nlohmann::json& body);
  // The meta answer made from a vault file's "sync" block.
  static nlohmann::json syncMetaOf(const std::string& text);

 private:
  struct Session {
    std::string userId;
    std::string accessToken;
    std::string refreshToken;
    bool accessExpired = false;
    bool ended = false;
  };
  struct Route {
    std::string method;
    std::string path;
    bool prefix;
    Handler handler;
    bool needsSession;
    std::string suffix{};  // of a segment route, whose `path` is the prefix
    bool segment = false;
  };

  ScriptedAnswer respond(const LoggedRequest& request);
  ScriptedAnswer ownAnswer(const LoggedRequest& request);
  const Route* findRoute(const LoggedRequest& request) const;
  Session* sessionOfAccess(const std::string& token);
  ScriptedAnswer refresh(const FakeRequest& request);
  ScriptedAnswer logout(const FakeRequest& request);
  void addVaultRoutes();
  void addAccountRoutes();
  // A new live session of the account, answered as the sign-in routes do.
  ScriptedAnswer newSessionAnswer(int status, const std::string& userId);
  ScriptedAnswer vaultRequest(const FakeRequest& request, const std::string& id, bool meta);

  struct StoredVault {
    std::string text;
    std::string name;
    std::optional<nlohmann::json> meta;
  };
  std::map<std::string, StoredVault> vaults_;
  std::optional<std::string> registry_;

  LoopbackHttpsServer server_;
  std::vector<Session> sessions_;
  std::map<std::string, std::pair<std::string, std::string>> accounts_;  // e-mail: password, id
  FakeScripts scripts_;
  std::vector<Route> routes_;
  std::vector<std::string> retiredTokens_;
  int refreshCount_ = 0;
  int failedLogins_ = 0;
  int nextTokenNumber_ = 2;
};

}  // namespace brimlode::testing
