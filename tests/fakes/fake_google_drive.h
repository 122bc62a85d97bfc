#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/timers.h"
#include "platform/clock.h"
#include "tests/fakes/fake_drive_server.h"
#include "tests/fakes/fake_oauth_provider.h"

namespace brimlode::testing {

// A fake of Google's sign-in and Drive API on one loopback HTTPS server, on the tests' main loop.
//
// Sign-in: GET "/o/oauth2/v2/auth", POST "/token" (FakeOAuthProvider), POST "/revoke?token=..."
// (the token dies; no body wanted). The Drive routes need a live bearer (else 401):
// "/drive/v3/about", the search GET "/drive/v3/files?spaces=appDataFolder&q=..&fields=.." over
// the application-data folder (q is "name = '<n>'", "name contains '<n>'" or nothing, each "and
// 'appDataFolder' in parents and trashed = false"; any other query is 400), which pages after
// pageSize files and names the next page only when the fields ask for "nextPageToken"; GET
// "/drive/v3/files/<id>?alt=media"; PATCH "/upload/drive/v3/files/<id>?uploadType=media"; POST
// "/upload/drive/v3/files?uploadType=multipart" with the body parsed strictly (the boundary of
// the Content-Type, CRLFs, both parts' headers, the closing delimiter; else 400), which creates
// "F<n>"; DELETE "/drive/v3/files/<id>" (204, or 404).
class FakeGoogleDrive final : public FakeDriveServer {
 public:
  FakeGoogleDrive(const std::string& certificateAndKeyPem, const platform::Clock& clock,
                  platform::Timers& timers, int port = 0);

  FakeOAuthProvider& oauth() { return oauth_; }
  const FakeOAuthProvider& oauth() const { return oauth_; }

  // A file of the folder; gives its id.
  std::string addFile(const std::string& name, const std::string& text);
  std::optional<std::string> fileText(const std::string& id) const;
  // The names of the folder's files, in the order of their ids.
  std::vector<std::string> fileNames() const;
  void setPageSize(size_t files) { pageSize_ = files; }
  // "name contains" matches only at the start of a name, as the real service documents.
  void setContainsMatchesPrefixOnly(bool prefixOnly) { containsIsPrefix_ = prefixOnly; }

 private:
  struct File {
    std::string name;
    std::string text;
  };

  ScriptedAnswer ownAnswer(const LoggedRequest& request) override;
  ScriptedAnswer search(const LoggedRequest& request);
  ScriptedAnswer createMultipart(const LoggedRequest& request);

  FakeOAuthProvider oauth_{"fake-google-client.apps.googleusercontent.com", "g-"};
  std::map<std::string, File> files_;
  int nextId_ = 1;
  size_t pageSize_ = 2;
  bool containsIsPrefix_ = false;
};

}  // namespace brimlode::testing
