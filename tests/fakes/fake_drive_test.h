#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cloud/sync_backend.h"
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

  // Every vault and registry operation of a back-end that is not connected fails with the
  // guard's text.
  void expectEveryOperationGuarded(cloud::SyncBackend& backend, const std::string& failure) {
    std::vector<std::function<std::string()>> operations = {
        [&] { return failureOf(backend.fetchRemoteMeta()); },
        [&] { return failureOf(backend.uploadVault("text")); },
        [&] { return failureOf(backend.downloadVault()); },
        [&] { return failureOf(backend.listVaultIds()); },
        [&] { return failureOf(backend.deleteVault()); },
        [&] { return failureOf(backend.downloadRegistry()); },
        [&] { return failureOf(backend.uploadRegistry("[]")); },
        [&] { return failureOf(backend.sync("text", {})); },
    };
    for (const auto& operation : operations) EXPECT_EQ(operation(), failure);
  }
  // A task whose request the server holds ends with the time-out exactly 30 s after it was sent.
  template <class T>
  void expectTimeOutAfterThirtySeconds(platform::Task<T> task,
                                       const std::function<bool()>& requestArrived) {
    auto started = startTracked(std::move(task));
    waitUntil(requestArrived);
    clock_.advanceBy(std::chrono::milliseconds(29'999));
    drainMainContext();
    EXPECT_FALSE(started->done);
    clock_.advanceBy(std::chrono::milliseconds(1));
    waitFor(started);
    EXPECT_EQ(started->failure().rfind("TimeoutException", 0), 0u) << started->failure();
  }

  platform::MemorySecureStorage store_;
};

}  // namespace brimlode::testing
