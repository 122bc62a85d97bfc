#pragma once

#include <string>
#include <vector>

#include "platform/async/timers.h"
#include "platform/clock.h"
#include "tests/fakes/fake_scripts.h"
#include "tests/support/loopback_https_server.h"

namespace brimlode::testing {

// What the drive fakes share: one loopback HTTPS server that answers by the per-route scripts,
// else by the fake's own routes, each answer on a fresh connection.
class FakeDriveServer {
 public:
  FakeDriveServer(const std::string& certificateAndKeyPem, const platform::Clock& clock,
                  platform::Timers& timers, int port = 0);
  virtual ~FakeDriveServer() = default;
  FakeDriveServer(const FakeDriveServer&) = delete;
  FakeDriveServer& operator=(const FakeDriveServer&) = delete;

  // "https://localhost:" + port.
  std::string base() const;

  void script(const std::string& method, const std::string& path, FakeAnswer answer) {
    scripts_.add(method, path, std::move(answer));
  }
  const std::vector<LoggedRequest>& requests() const { return server_.requests(); }
  std::vector<LoggedRequest> requestsTo(const std::string& method, const std::string& path) const;

 protected:
  virtual ScriptedAnswer ownAnswer(const LoggedRequest& request) = 0;

 private:
  LoopbackHttpsServer server_;
  FakeScripts scripts_;
};

}  // namespace brimlode::testing
