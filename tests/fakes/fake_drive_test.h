#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/memory_secure_storage.h"
#include "tests/platform/http/https_test.h"
#include "tests/platform/secure_storage_contract.h"
#include "tests/support/main_loop.h"

namespace brimlode::testing {

// Tests of a drive client against a fake on the virtual clock, with the secure store in memory.
// Every test also checks that no token or code the fakes handed out reached the debug log.
class FakeDriveTest : public HttpsTest {
 protected:
  void SetUp() override { ::testing::internal::CaptureStderr(); }
  void TearDown() override {
    std::string log = ::testing::internal::GetCapturedStderr();
    for (const std::string& secret : secretsIssued()) {
      EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in the log:\n" << log;
    }
  }
  virtual std::vector<std::string> secretsIssued() const = 0;

  void waitUntil(const std::function<bool()>& condition) {
    iterateMainContextWhile([&] { return !condition(); });
  }
  template <class T>
  void waitFor(const std::shared_ptr<StartedTask<T>>& started) {
    iterateMainContextUntil(&started->done);
  }
  // The text form of what the task failed with ("DropboxSyncException: ..."), "" on success.
  template <class T>
  std::string failureOf(platform::Task<T> task) {
    auto started = startTracked(std::move(task));
    waitFor(started);
    return started->failure();
  }

  platform::MemorySecureStorage store_;
};

}  // namespace brimlode::testing
