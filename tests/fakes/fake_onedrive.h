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

// A fake of Microsoft's sign-in and Graph on one loopback HTTPS server, on the tests' main loop.
//
// Sign-in: GET "/common/oauth2/v2.0/authorize", POST "/common/oauth2/v2.0/token"
// (FakeOAuthProvider; a refresh also hands out a new refresh token). The Graph routes need a live
// bearer (else 401): GET "/v1.0/me/drive"; under "/v1.0/me/drive/special/approot:" + path: GET
// the item, GET and PUT ":/content" (201 for a new item, 200 for a replaced one), DELETE (204,
// or 404), and GET "/Apps/Brimlode:/children" with its "$filter=endswith(name,'<end>')", paged
// after pageSize items with an "@odata.nextLink".
class FakeOneDrive final : public FakeDriveServer {
 public:
  FakeOneDrive(const std::string& certificateAndKeyPem, const platform::Clock& clock,
               platform::Timers& timers, int port = 0);

  FakeOAuthProvider& oauth() { return oauth_; }
  const FakeOAuthProvider& oauth() const { return oauth_; }

  void putItem(const std::string& path, const std::string& text,
               const std::string& lastModified = "2027-01-02T10:00:00Z");
  std::optional<std::string> item(const std::string& path) const;
  void setPageSize(size_t items) { pageSize_ = items; }

 private:
  ScriptedAnswer ownAnswer(const LoggedRequest& request) override;
  ScriptedAnswer children(const LoggedRequest& request);

  FakeOAuthProvider oauth_{"00000000-1111-2222-3333-444444444444", "ms-", true};
  std::map<std::string, std::pair<std::string, std::string>> items_;  // path: text, modified
  size_t pageSize_ = 2;
};

}  // namespace brimlode::testing
