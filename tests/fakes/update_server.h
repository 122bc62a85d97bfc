#pragma once

#include <string>

#include "tests/support/loopback_https_server.h"

namespace brimlode::testing {

// The maker's version endpoint and its installer downloads on the loopback HTTPS server: each
// answers as scripted (status, body, delay, or never).
class FakeUpdateServer {
 public:
  FakeUpdateServer(const std::string& certificateAndKeyPem, const platform::Clock& clock,
                   platform::Timers& timers)
      : server_(certificateAndKeyPem, clock, timers) {
    server_.respondWith([this](const LoggedRequest& request) {
      return request.path == "/api/version" ? version : installer;
    });
  }

  // "https://localhost:P/api".
  std::string apiBase() const { return server_.url("/api"); }
  std::string url(const std::string& path) const { return server_.url(path); }
  const std::vector<LoggedRequest>& requests() const { return server_.requests(); }

  ScriptedAnswer version{.status = 404};
  ScriptedAnswer installer{.status = 404};

 private:
  LoopbackHttpsServer server_;
};

}  // namespace brimlode::testing
