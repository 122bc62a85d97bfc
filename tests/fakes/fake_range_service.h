#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/loopback_https_server.h"
#include "tests/support/test_certificates.h"

namespace brimlode::testing {

// The k-anonymity range service on the loopback HTTPS server, under "localhost" with a leaf of
// the test root: per prefix a scripted answer (a body, a status, a delay or none at all), 200
// with an empty body for any other prefix; every request is logged.
class FakeRangeService {
 public:
  FakeRangeService(const TestCertificates& certificates, const platform::Clock& clock,
                   platform::Timers& timers, const std::string& leafPem = std::string())
      : server_(leafPem.empty() ? certificates.rootLeaf.certificateAndKeyPem : leafPem, clock,
                timers) {
    server_.respondWith([this](const testing::LoggedRequest& request) {
      const std::string& path = request.path;
      const std::string prefix = path.starts_with("/range/") ? path.substr(7) : "";
      auto found = answers_.find(prefix);
      return found != answers_.end() ? found->second : ScriptedAnswer{};
    });
  }

  void answer(const std::string& prefix, ScriptedAnswer answer) {
    answers_[prefix] = std::move(answer);
  }
  // "localhost:<port>", as the breach check's host setting takes it.
  std::string host() const { return "localhost:" + std::to_string(server_.port()); }
  const std::vector<LoggedRequest>& requests() const { return server_.requests(); }

 private:
  LoopbackHttpsServer server_;
  std::map<std::string, ScriptedAnswer> answers_;
};

}  // namespace brimlode::testing
