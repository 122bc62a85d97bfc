/*
 * Routes each request of the loopback server through the scripts, with the derived fake's
 * ownAnswer handed over as a callback.
 */
#include "tests/fakes/fake_drive_server.h"

namespace brimlode::testing {

FakeDriveServer::FakeDriveServer(const std::string& certificateAndKeyPem,
                                 const platform::Clock& clock, platform::Timers& timers, int port)
    : server_(certificateAndKeyPem, clock, timers, port) {
  // The handler reaches a pure virtual method, so no request may be served before the derived fake
  // is fully constructed.
  server_.respondWith([this](const LoggedRequest& request) {
    ScriptedAnswer answer = scripts_.answer(request, [&] { return ownAnswer(request); });
    // Added last, so scripted and own answers both carry it.
    answer.headers.emplace_back("Connection", "close");
    return answer;
  });
}

std::string FakeDriveServer::base() const {
  return "https://localhost:" + std::to_string(server_.port());
}

std::vector<LoggedRequest> FakeDriveServer::requestsTo(const std::string& method,
                                                       const std::string& path) const {
  std::vector<LoggedRequest> matching;
  for (const LoggedRequest& request : requests()) {
    if (request.method == method && request.path == path) matching.push_back(request);
  }
  return matching;
}

}  // namespace brimlode::testing
