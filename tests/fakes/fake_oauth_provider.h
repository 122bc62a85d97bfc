#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/loopback_https_server.h"

namespace brimlode::testing {

// The OAuth side that the drive fakes share: the authorize page, which answers 302 to the
// redirect URI with a new code and the state; the token endpoint, which trades a code once for
// "<prefix>a<n>"/"<prefix>r<n>" when the client, the redirect URI and SHA-256 of the verifier
// match what the authorize request named, and a live refresh token for a new access token (and,
// where the provider rotates them, a new refresh token); and the live bearer tokens.
class FakeOAuthProvider {
 public:
  FakeOAuthProvider(std::string clientId, std::string prefix, bool rotatesRefreshTokens = false)
      : clientId_(std::move(clientId)),
        prefix_(std::move(prefix)),
        rotatesRefreshTokens_(rotatesRefreshTokens) {}

  const std::string& clientId() const { return clientId_; }
  ScriptedAnswer authorize(const LoggedRequest& request);
  ScriptedAnswer token(const LoggedRequest& request);

  void addTokens(const std::string& access, const std::string& refresh);
  void expireAccessToken(const std::string& access) { liveAccess_.erase(access); }
  bool isLiveAccessToken(const std::string& access) const { return liveAccess_.contains(access); }
  bool isLiveRefreshToken(const std::string& refresh) const {
    return liveRefresh_.contains(refresh);
  }
  // The request's bearer token when it is live.
  bool hasLiveBearer(const LoggedRequest& request) const;
  std::optional<std::string> bearerOf(const LoggedRequest& request) const;
  // Every token and code handed out or seeded.
  std::vector<std::string> secretsIssued() const;

  static std::map<std::string, std::string> paramsOf(const std::string& text);
  static ScriptedAnswer json(int status, const nlohmann::json& body);
  static std::optional<std::string> header(const LoggedRequest& request, const std::string& name);

 private:
  struct PendingCode {
    std::string challenge;
    std::string redirectUri;
  };

  std::string clientId_;
  std::string prefix_;
  bool rotatesRefreshTokens_;
  std::map<std::string, PendingCode> codes_;
  std::set<std::string> liveAccess_;
  std::set<std::string> liveRefresh_;
  std::vector<std::string> issued_;
  int nextNumber_ = 1;
};

}  // namespace brimlode::testing
