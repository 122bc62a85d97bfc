#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/cloud_api_client.h"
#include "cloud/cloud_endpoint.h"
#include "platform/memory_secure_storage.h"
#include "tests/fakes/fake_pellix_cloud.h"
#include "tests/platform/http/https_test.h"
#include "tests/platform/secure_storage_contract.h"
#include "tests/support/main_loop.h"

namespace brimlode::testing {

// Tests of the own cloud's client against the fake, on the virtual clock, with the secure store
// in memory. Every test also checks that no token of the fake's sessions reached the debug log.
class FakeCloudTest : public HttpsTest {
 protected:
  void SetUp() override { ::testing::internal::CaptureStderr(); }
  void TearDown() override {
    std::string log = ::testing::internal::GetCapturedStderr();
    for (const std::string& token : fake_.tokensIssued()) {
      EXPECT_FALSE(containsAsWord(log, token)) << "token " << token << " in the log:\n" << log;
    }
  }

  // The fake's tokens are short ("a1"), so a random temporary folder name may hold one inside a
  // longer word; a leaked token stands on its own.
  static bool containsAsWord(const std::string& text, const std::string& word) {
    auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
      const size_t end = at + word.size();
      if ((at == 0 || !isWordChar(text[at - 1])) && (end == text.size() || !isWordChar(text[end])))
        return true;
    }
    return false;
  }

  cloud::CloudEndpoint endpoint() const { return endpointOn(fake_.host()); }
  static cloud::CloudEndpoint endpointOn(std::string host) {
    return {.host = std::move(host), .trust = {.rootCertificatePem = certificates_->root}};
  }
  std::unique_ptr<cloud::CloudApiClient> makeClient(platform::SecureStorage& store,
                                                    cloud::CloudEndpoint on) {
    return std::make_unique<cloud::CloudApiClient>(cloud::CloudApiClientDependencies{
        .secureStorage = store, .clock = clock_, .timers = clock_, .endpoint = std::move(on)});
  }
  std::unique_ptr<cloud::CloudApiClient> makeClient() { return makeClient(store_, endpoint()); }

  // A live session at the fake whose tokens the store holds, loaded into the client.
  void signIn(cloud::CloudApiClient& client, platform::SecureStorage& store,
              const std::string& access, const std::string& refresh,
              const std::string& userId = "u1") {
    fake_.addSession(userId, access, refresh);
    writeText(store, cloud::kCloudTokenKey, access);
    writeText(store, cloud::kCloudRefreshTokenKey, refresh);
    runUntilComplete(client.loadSession());
    ASSERT_TRUE(client.isConnected());
  }

  void waitUntil(const std::function<bool()>& condition) {
    iterateMainContextWhile([&] { return !condition(); });
  }
  template <class T>
  void waitFor(const std::shared_ptr<StartedTask<T>>& started) {
    iterateMainContextUntil(&started->done);
  }
  // Waits until the client sleeps before its next attempt (a timer due within the longest wait)
  // and lets the wait pass exactly; gives the wait.
  std::chrono::milliseconds passRetryWait() {
    waitUntil([&] {
      std::optional<std::chrono::microseconds> next = clock_.timeToNextTimer();
      return next && *next <= std::chrono::milliseconds(600);
    });
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*clock_.timeToNextTimer());
    clock_.advanceBy(wait);
    return wait;
  }

  platform::MemorySecureStorage store_;
  FakePellixCloud fake_{certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_};
};

}  // namespace brimlode::testing
