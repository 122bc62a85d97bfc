/*
 * Checks the sync service on its own, without any server: its state after construction, restoring
 * a saved provider, and the debounce timer. Preferences sit in a temporary directory and time is
 * virtual, so timers are counted and fired by advancing the clock.
 */
#include "cloud/sync_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/memory_secure_storage.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::cloud {
namespace {

using namespace std::chrono_literals;

// Declaration order matters: the preferences need the directory's path and the service is built
// from the members above it, so it comes last and is destroyed first.
class SyncServiceTest : public ::testing::Test {
 protected:
  brimlode::testing::TempDir store_;
  platform::Preferences preferences_{store_.path() / "preferences.json"};
  brimlode::testing::VirtualClock clock_;
  platform::MemorySecureStorage secureStorage_;
  SyncService sync_{preferences_, clock_, clock_, secureStorage_};
};

TEST_F(SyncServiceTest, StartsLocalWithNothingRunningPendingOrFailed) {
  EXPECT_EQ(sync_.activeProvider(), core::SyncProvider::local);
  EXPECT_FALSE(sync_.isSyncing());
  EXPECT_FALSE(sync_.hasPendingAuthorization());
  EXPECT_FALSE(sync_.errorMessage().has_value());
  EXPECT_EQ(sync_.pendingInvitationCount(), 0);
  EXPECT_FALSE(sync_.isConnected());
}

TEST_F(SyncServiceTest, WithoutABackEndToRestoreTheServiceStaysLocalAndThePreferenceAsItWas) {
  // The absent value has to come first, since a later round leaves its preference behind. "ftp"
  // names no provider and "dropbox" one that is not restored here; in both cases the saved text
  // must survive.
  for (std::optional<std::string> saved :
       {std::optional<std::string>(), std::optional<std::string>("local"),
        std::optional<std::string>("ftp"), std::optional<std::string>("dropbox")}) {
    SCOPED_TRACE(saved.value_or("(absent)"));
    if (saved) preferences_.setString(kSyncActiveProviderPreference, *saved);
    int notified = 0;
    platform::Subscription watch = sync_.addListener([&] { ++notified; });

    EXPECT_FALSE(brimlode::testing::runUntilComplete(sync_.restoreProvider()));

    EXPECT_EQ(sync_.activeProvider(), core::SyncProvider::local);
    EXPECT_EQ(preferences_.getString(kSyncActiveProviderPreference), saved);
    EXPECT_EQ(notified, 0);
  }
}

TEST_F(SyncServiceTest, AnUnreadableSavedProviderIsNone) {
  // A number where a string is expected counts as no saved provider and does not throw.
  preferences_.setInt(kSyncActiveProviderPreference, 3);
  EXPECT_FALSE(brimlode::testing::runUntilComplete(sync_.restoreProvider()));
  EXPECT_EQ(sync_.activeProvider(), core::SyncProvider::local);
}

TEST_F(SyncServiceTest, ChangesWithinTheDebounceArmOneTimer) {
  sync_.scheduleSync();
  // The second call at 1500 ms moves the due time from 2000 to 3500 ms, so the timer is still
  // pending at 3499 ms.
  clock_.advanceBy(1500ms);
  sync_.scheduleSync();
  EXPECT_EQ(clock_.pendingTimerCount(), 1u);

  clock_.advanceBy(1999ms);
  EXPECT_EQ(clock_.pendingTimerCount(), 1u) << "the second call starts the 2 s anew";
  clock_.advanceBy(1ms);
  EXPECT_EQ(clock_.pendingTimerCount(), 0u);
}

}  // namespace
}  // namespace brimlode::cloud
