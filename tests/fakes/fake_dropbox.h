#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/drive_settings.h"
#include "platform/async/timers.h"
#include "platform/clock.h"
#include "tests/fakes/fake_drive_server.h"
#include "tests/fakes/fake_oauth_provider.h"

namespace brimlode::testing {

// A fake of Dropbox on one loopback HTTPS server that stands for the authorization page, the API
// and the content API, on the tests' main loop.
//
// Sign-in: GET "/oauth2/authorize" (the app key, response type code, S256) answers 302 to the
// redirect URI with a new code and the state; POST "/oauth2/token" trades a code once for
// "dbx-a<n>"/"dbx-r<n>" when the client, the redirect URI and SHA-256 of the verifier match what
// the authorize request named, and a live refresh token for a new access token; anything else
// 400. Every "/2/..." route needs a live bearer (else 401): "/2/users/get_current_account",
// "/2/auth/token/revoke", "/2/files/get_metadata", "/2/files/list_folder" and its "/continue"
// (pages of pageSize entries), "/2/files/delete_v2", and the content routes "/2/files/upload"
// and "/2/files/download" with their Dropbox-API-Arg. A missing file is 409 with an
// "error_summary" holding "not_found".
class FakeDropbox final : public FakeDriveServer {
 public:
  FakeDropbox(const std::string& certificateAndKeyPem, const platform::Clock& clock,
              platform::Timers& timers, int port = 0);

  std::string appKey() const { return oauth_.clientId(); }
  // The settings that point a Dropbox client at this fake for all three of its hosts.
  cloud::DropboxSettings settings() const {
    return {.appKey = appKey(), .apiBase = base(), .contentBase = base(), .authorizeBase = base()};
  }

  // Tokens the fake takes as live (a sign-in of an earlier run).
  void addTokens(const std::string& access, const std::string& refresh) {
    oauth_.addTokens(access, refresh);
  }
  // The access token is answered with 401 from now on.
  void expireAccessToken(const std::string& access) { oauth_.expireAccessToken(access); }
  bool isLiveAccessToken(const std::string& access) const {
    return oauth_.isLiveAccessToken(access);
  }

  void putFile(const std::string& path, const std::string& text,
               const std::string& serverModified = "2027-01-02T10:00:00Z");
  std::optional<std::string> file(const std::string& path) const;
  std::vector<std::string> filePaths() const;
  void setPageSize(size_t entries) { pageSize_ = entries; }

  // Every token and code the fake handed out or was seeded with.
  std::vector<std::string> secretsIssued() const { return oauth_.secretsIssued(); }

 private:
  ScriptedAnswer ownAnswer(const LoggedRequest& request) override;
  ScriptedAnswer api(const LoggedRequest& request);
  ScriptedAnswer listPage(size_t from);

  FakeOAuthProvider oauth_{"fakeappkey00001", "dbx-"};
  std::map<std::string, std::pair<std::string, std::string>> files_;  // path: text, modified
  size_t pageSize_ = 2;
};

}  // namespace brimlode::testing
