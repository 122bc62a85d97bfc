#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/loopback_https_server.h"
#include "tests/support/test_certificates.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::testing {

// Tests against the loopback HTTPS server: certificates made once per test program, and the
// virtual clock that the client's time limits and the server's delays run on.
class HttpsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { certificates_ = new TestCertificates(TestCertificates::make()); }
  static void TearDownTestSuite() {
    delete certificates_;
    certificates_ = nullptr;
  }

  inline static TestCertificates* certificates_ = nullptr;
  VirtualClock clock_;
};

// Points every proxy variable of the environment at a port where nothing listens, so that a
// request that went through a proxy would fail.
inline void pointProxiesAtAClosedPort() {
  std::string closedProxy = "http://127.0.0.1:" + std::to_string(closedLoopbackPort());
  for (const char* variable : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    setenv(variable, closedProxy.c_str(), 1);
  }
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
}

}  // namespace brimlode::testing
