/*
 * Checks how the sync service gets its provider, either by an explicit switch or from the stored
 * preference at start-up. Restoring returns as soon as the provider is chosen and connects in the
 * background, so the tests wait for the connection or for an error text. Delays and retries run on
 * a virtual clock and pass only when a test moves it.
 */
#include <gtest/gtest.h>

#include <string>

#include "cloud/sync_service.h"
#include "tests/fakes/fake_cloud_test.h"
#include "tests/support/temp_home.h"

namespace brimlode::cloud {
namespace {

using namespace std::chrono_literals;
using testing::FakeAnswer;

class SyncServiceProviderTest : public testing::FakeCloudTest {
 protected:
  // Reads preferences_, so sync_, whose initializer calls it, has to be declared after that
  // member.
  std::unique_ptr<SyncService> makeService() {
    return std::make_unique<SyncService>(preferences_, clock_, clock_, store_, endpoint());
  }

  testing::TempDir folder_;
  platform::Preferences preferences_{folder_.path() / "preferences.json"};
  std::unique_ptr<SyncService> sync_ = makeService();
};

TEST_F(SyncServiceProviderTest, SwitchingToTheOwnCloudStoresItAndTakesItsClient) {
  int notified = 0;
  platform::Subscription watch = sync_->addListener([&] { ++notified; });
  testing::runUntilComplete(sync_->switchProvider(core::SyncProvider::pellix));
  EXPECT_EQ(preferences_.getString(kSyncActiveProviderPreference), "pellix");
  EXPECT_EQ(sync_->backend(), &sync_->cloudApiClient());
  EXPECT_EQ(notified, 1);
  // Switching stores the choice and picks the client without asking the server.
  EXPECT_TRUE(fake_.requests().empty());
}

TEST_F(SyncServiceProviderTest, AStoredOwnCloudIsRestoredAtOnceAndConnectsInTheBackground) {
  fake_.addSession("u1", "a1", "r1");
  testing::writeText(store_, kCloudTokenKey, "a1");
  preferences_.setString(kSyncActiveProviderPreference, "pellix");
  // The server gives its normal answer after five seconds, which keeps the check open while the
  // test looks at the state right after the restore.
  fake_.script("GET", "/api/auth/verify", FakeAnswer::own(5s));

  EXPECT_TRUE(testing::runUntilComplete(sync_->restoreProvider()));
  EXPECT_EQ(sync_->activeProvider(), core::SyncProvider::pellix);
  EXPECT_TRUE(fake_.requests().empty()) << "start-up does not wait for the network";

  // The request must have arrived before the clock moves, or its five seconds would start too late
  // and never run out.
  waitUntil([&] { return !fake_.requestsTo("GET", "/api/auth/verify").empty(); });
  clock_.advanceBy(5s);
  waitUntil([&] { return sync_->isConnected() && clock_.pendingTimerCount() == 0; });
  EXPECT_EQ(sync_->errorMessage(), std::nullopt);
}

// Restoring returns true even where connecting then fails: the provider stays chosen, and the
// reason appears later as the error text.
TEST_F(SyncServiceProviderTest, AReconnectSaysWhyItFailed) {
  struct Case {
    std::string name;
    bool sessionStored;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"expired session", true, "Sitzung abgelaufen. Bitte erneut anmelden."},
      {"no session", false, "Nicht angemeldet. Bitte zuerst bei Pellix Cloud anmelden."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::MemorySecureStorage store;
    // The fake has no session for this token, so the server refuses it as expired.
    if (c.sessionStored) testing::writeText(store, kCloudTokenKey, "abgelaufen");
    SyncService sync(preferences_, clock_, clock_, store, endpoint());
    preferences_.setString(kSyncActiveProviderPreference, "pellix");
    EXPECT_TRUE(testing::runUntilComplete(sync.restoreProvider()));
    waitUntil([&] { return sync.errorMessage().has_value(); });
    EXPECT_EQ(sync.errorMessage(), c.message);
    EXPECT_EQ(sync.activeProvider(), core::SyncProvider::pellix);
  }

  // No server: offline mode, the stored session kept for later.
  platform::MemorySecureStorage store;
  testing::writeText(store, kCloudTokenKey, "a9");
  SyncService offline(preferences_, clock_, clock_, store,
                      endpointOn("localhost:" + std::to_string(testing::closedLoopbackPort())));
  // The session load swallows network trouble, so connecting succeeds offline.
  EXPECT_TRUE(testing::runUntilComplete(offline.restoreProvider()));
  // Nobody listens on the port, so the attempts fail at once; the two waits between them have to
  // be passed by hand.
  passRetryWait();
  passRetryWait();
  waitUntil([&] { return offline.isConnected() && clock_.pendingTimerCount() == 0; });
  EXPECT_EQ(offline.errorMessage(), std::nullopt);
}

// A name that matches no provider makes the restore return false and leaves the service on local,
// without a request to the server.
TEST_F(SyncServiceProviderTest, AnUnknownStoredProviderStaysLocalWithoutASound) {
  preferences_.setString(kSyncActiveProviderPreference, "ftp");
  EXPECT_FALSE(testing::runUntilComplete(sync_->restoreProvider()));
  EXPECT_EQ(sync_->activeProvider(), core::SyncProvider::local);
  EXPECT_TRUE(fake_.requests().empty());
}

}  // namespace
}  // namespace brimlode::cloud
