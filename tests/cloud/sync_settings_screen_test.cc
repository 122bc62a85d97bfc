/*
 * Tests the sync settings page on top of the real vault and sync services, with the fake server
 * behind them. A sync started on the page runs under the page's own time limit; its outcome
 * becomes a banner, a snack and, for some kinds of error, a timed retry. Two clocks are involved
 * and must be advanced separately: the screen context's clock drives limit and retry, the
 * fixture's clock drives the server's delayed answers. Many cases count requests, since a refused
 * or cancelled run shows itself by sending none.
 */
#include "cloud/sync_settings_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/spawn.h"
#include "tests/cloud/sync_service_fixture.h"
#include "tests/fakes/fake_shared_vault_files.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/support/main_loop.h"

namespace brimlode::cloud {
namespace {

using namespace std::chrono_literals;
using testing::FakeAnswer;

// The page over the real services against the fake; the page's own timers (its time limit and
// its retry) run on the screen context's clock, the service's requests on the fake's.
class SyncSettingsScreenTest : public SyncServiceRunsTest {
 protected:
  // The page refers to the services of the base fixture, so it has to go before the base takes
  // them down.
  void TearDown() override {
    screen_.reset();
    SyncServiceRunsTest::TearDown();
  }

  // The returned reference is valid until screen_ is reset or open() is called again. A shorter
  // limit lets a test reach the time-out before the scripted answer arrives.
  SyncSettingsScreen& open(std::chrono::milliseconds limit = SyncSettingsScreen::kSyncTimeLimit) {
    screen_ =
        std::make_unique<SyncSettingsScreen>(page_.context(), sync_, vault_, page_.clock, limit);
    return *screen_;
  }
  // A run of the default vault begins with this one request, so the count serves as the number of
  // runs started.
  size_t metaRequests() const { return fake_.requestsTo("GET", "/api/vault/meta").size(); }

  testing::RecordingScreenContext page_;
  std::unique_ptr<SyncSettingsScreen> screen_;
};

TEST_F(SyncSettingsScreenTest, TheTilesNameEveryProviderAndTheActiveOneWritesNothing) {
  SyncSettingsScreen& screen = open();
  std::vector<std::string> titles;
  for (const SyncProviderTile& tile : screen.tiles()) {
    titles.push_back(tile.title);
    EXPECT_EQ(tile.selected, tile.provider == core::SyncProvider::pellix) << tile.title;
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Nur lokal", "Pellix Cloud", "Dropbox",
                                              "Google Drive", "OneDrive"}));
  // The subtitle names the server without its port, so everything from the colon on is cut off.
  std::string host = fake_.host().substr(0, fake_.host().find(':'));
  EXPECT_EQ(screen.tiles()[1].subtitle, "Synchronisation über " + host + " (Cloud-Sync).");
  EXPECT_EQ(screen.tiles()[0].subtitle,
            "Keine Synchronisation, alle Daten bleiben auf diesem Gerät.");

  // The whole file is compared, so even rewriting the same provider in another form would be
  // noticed.
  std::string before = testing::readFileText(home_.dataHome() / "preferences.json");
  testing::runUntilComplete(screen.chooseProvider(core::SyncProvider::pellix));
  EXPECT_EQ(testing::readFileText(home_.dataHome() / "preferences.json"), before);
  EXPECT_TRUE(requestsSinceSetUp().empty());
}

// Each run is answered after 2 s but the page gives up after 1 s, so six runs in a row time out.
// The retry delay doubles from 1 s and stops at 16 s, and the attempt count stops at 5.
TEST_F(SyncSettingsScreenTest, TimeOutsInARowRetryAfterOneToSixteenSeconds) {
  SyncSettingsScreen& screen = open(1s);
  for (int i = 0; i < 6; ++i) fake_.script("GET", "/api/vault/meta", FakeAnswer::own(2s));
  platform::spawn(screen.syncNow());
  const std::vector<int> delays{1, 2, 4, 8, 16, 16};
  for (size_t i = 0; i < delays.size(); ++i) {
    waitUntil([&] { return metaRequests() == i + 1; });
    // This moves the page's clock alone: the limit passes while the request stays unanswered on
    // the other clock.
    page_.clock.advanceBy(1s);
    testing::drainMainContext();
    ASSERT_TRUE(screen.banner().has_value()) << i;
    EXPECT_EQ(screen.banner()->title, "Zeitüberschreitung");
    // The wording is fixed and does not follow the 1 s limit passed to open().
    EXPECT_EQ(screen.banner()->hint, "Der Server hat länger als 60s nicht geantwortet.");
    // The number shown is the coming attempt, the capped count plus one: 2 after the first
    // time-out, 6 after the fifth and again 6 after the sixth.
    EXPECT_EQ(screen.banner()->retryLine,
              "Automatischer Retry in ca. " + std::to_string(std::min(delays[i], 16)) +
                  " s (Versuch " + std::to_string(std::min<int>(i + 1, 5) + 1) + ").");
    // The run behind the limit ends; only then may the retry start one.
    clock_.advanceBy(2s);
    waitUntil([&] { return !screen.runInProgress(); });
    EXPECT_TRUE(screen.banner().has_value());
    // The delay counts from the time-out on the page's clock; the 2 s given to the server above do
    // not use it up. For the first round nothing may be sent at 999 ms, and the retry goes out at
    // 1000 ms.
    page_.clock.advanceBy(std::chrono::seconds(delays[i]) - 1ms);
    testing::drainMainContext();
    EXPECT_EQ(metaRequests(), i + 1) << i;
    page_.clock.advanceBy(1ms);
  }
  EXPECT_EQ(screen.attemptCount(), 5);
  EXPECT_EQ(page_.snackSurface.shown.front(),
            "Synchronisation hat zu lange gedauert (60s). Bitte erneut versuchen.");
  // The seventh run gets the fake's own answer: the banner goes.
  waitUntil([&] { return metaRequests() == 7 && !screen.runInProgress(); });
  testing::drainMainContext();
  waitUntil([&] { return !screen.banner().has_value(); });
  // A good run clears the count, so the next failure would start again with the shortest delay.
  EXPECT_EQ(screen.attemptCount(), 0);
  EXPECT_FALSE(screen.retryPending());
}

TEST_F(SyncSettingsScreenTest, ARetryWhileTheTimedOutRunIsStillOutShowsNothingAndWaits) {
  // The run's answer comes after the page's limit but within the client's own.
  SyncSettingsScreen& screen = open(10s);
  fake_.script("GET", "/api/vault/meta", FakeAnswer::own(20s));
  platform::spawn(screen.syncNow());
  waitUntil([&] { return metaRequests() == 1; });
  page_.clock.advanceBy(10s);
  testing::drainMainContext();
  ASSERT_TRUE(screen.banner().has_value());
  // Remembered so that the refused retries below can be shown to add no message.
  size_t shown = page_.snackSurface.shown.size();

  // The first automatic retry is due after 1 s and meets the run that is still out; retryNow()
  // then tries the same by hand. Neither may send a request, raise the count or drop the banner,
  // and a retry has to stay pending, or nothing would follow once the old run ends.
  page_.clock.advanceBy(1s);
  testing::drainMainContext();
  screen.retryNow();
  testing::drainMainContext();
  EXPECT_EQ(metaRequests(), 1u);
  EXPECT_EQ(page_.snackSurface.shown.size(), shown);
  EXPECT_TRUE(screen.banner().has_value());
  EXPECT_EQ(screen.attemptCount(), 1);
  EXPECT_TRUE(screen.retryPending());

  clock_.advanceBy(20s);
  waitUntil([&] { return !screen.runInProgress(); });
  // The postponed retry tries again a second later, and this time it finds no run in its way.
  page_.clock.advanceBy(1s);
  waitUntil([&] { return metaRequests() == 2 && !screen.runInProgress(); });
  waitUntil([&] { return !screen.banner().has_value(); });
  // The second run's own result, once; the refused ones showed nothing.
  EXPECT_EQ(page_.snackSurface.shown.size(), shown + 1);
}

TEST_F(SyncSettingsScreenTest, ApplyFailedShowsNoRetryAndKeepsTheCount) {
  SyncSettingsScreen& screen = open();
  // This kind is about the local side, so asking the server again is not offered: no retry line,
  // no button, no timer, and the count stays at 0.
  screen.showSyncError(kApplyFailedMessage, SyncErrorKind::applyFailed);
  ASSERT_TRUE(screen.banner().has_value());
  EXPECT_EQ(screen.banner()->title, "Lokal nicht übernommen");
  EXPECT_FALSE(screen.banner()->offersRetryNow);
  EXPECT_FALSE(screen.banner()->retryLine.has_value());
  EXPECT_FALSE(screen.retryPending());
  EXPECT_EQ(screen.attemptCount(), 0);
  ASSERT_TRUE(page_.snacks.current().has_value());
  EXPECT_FALSE(page_.snacks.current()->action.has_value());
  // Longer than the longest retry delay of 16 s, so a timer armed by mistake would have fired.
  page_.clock.advanceBy(20s);
  testing::drainMainContext();
  EXPECT_TRUE(requestsSinceSetUp().empty());

  // Unknown failures count but neither retry nor announce a retry.
  screen.showSyncError("x", SyncErrorKind::unknown);
  EXPECT_EQ(screen.attemptCount(), 1);
  EXPECT_FALSE(screen.banner()->retryLine.has_value());
  EXPECT_FALSE(screen.retryPending());
  // Dismissing the banner also resets the attempt count.
  screen.dismissBanner();
  EXPECT_FALSE(screen.banner().has_value());
  EXPECT_EQ(screen.attemptCount(), 0);
}

TEST_F(SyncSettingsScreenTest, TheStatusLineFollowsTheService) {
  EXPECT_EQ(syncStatusLine(std::nullopt, std::nullopt), "Noch nicht synchronisiert");
  // An error takes precedence over a known time of the last sync.
  EXPECT_EQ(syncStatusLine(std::string("kaputt"), 5), "Fehler: kaputt");
  // The time is built from local calendar fields, 3 January 2027 at 09:05, so the expected text
  // holds in any time zone. With tm_isdst at -1, mktime works out daylight saving itself.
  std::tm local{};
  local.tm_min = 5;
  local.tm_hour = 9;
  local.tm_mday = 3;
  local.tm_year = 127;
  local.tm_isdst = -1;
  int64_t ms = static_cast<int64_t>(std::mktime(&local)) * 1000;
  EXPECT_EQ(syncStatusLine(std::nullopt, ms), "Letzte Synchronisation: 09:05");

  SyncSettingsScreen& screen = open();
  EXPECT_TRUE(screen.offersSyncButton());
  testing::runUntilComplete(screen.chooseProvider(core::SyncProvider::local));
  EXPECT_FALSE(screen.offersSyncButton());
}

TEST_F(SyncSettingsScreenTest, SigningOutLogsOutAtTheServer) {
  SyncSettingsScreen& screen = open();
  // The fixture is already signed in, so the page starts out connected.
  EXPECT_EQ(screen.accountLine(), "Verbunden");
  testing::runUntilComplete(screen.signOutFromCloud());
  EXPECT_EQ(fake_.requestsTo("POST", "/api/auth/logout").size(), 1u);
  EXPECT_EQ(page_.snackSurface.shown.back(), "Abgemeldet.");
}

TEST_F(SyncSettingsScreenTest, ClosingThePageStopsTheRetry) {
  SyncSettingsScreen& screen = open(10s);
  fake_.script("GET", "/api/vault/meta", FakeAnswer::own(20s));
  platform::spawn(screen.syncNow());
  waitUntil([&] { return metaRequests() == 1; });
  page_.clock.advanceBy(10s);
  clock_.advanceBy(20s);
  // The run's own follow-up (the cloud format check after a push) ends before the count.
  waitUntil([&] { return !screen.runInProgress() && sync_.isIdle(); });
  // Without a pending retry the check below would prove nothing.
  ASSERT_TRUE(screen.retryPending());
  size_t seen = fake_.requests().size();
  // The screen context is disposed of first and the page destroyed after it, the order of closing
  // a page. The 20 s that follow would cover the 1 s retry many times over.
  page_.dispose();
  screen_.reset();
  page_.clock.advanceBy(20s);
  testing::drainMainContext();
  EXPECT_EQ(fake_.requests().size(), seen);
}

TEST_F(SyncSettingsScreenTest, AfterASignInOnlyTheShownPageSyncsTheOpenVault) {
  // Refused, so that the run ends with its one request.
  fake_.script("GET", "/api/vault/meta", FakeAnswer::with(400));
  SyncSettingsScreen& screen = open();
  screen.afterCloudLogin();
  waitUntil([&] { return metaRequests() == 1 && sync_.isIdle(); });
  // The page object still exists but its context is gone, as when a sign-in finishes after the
  // user has left the page. The call must then start no sync.
  page_.dispose();
  screen.afterCloudLogin();
  testing::drainMainContext();
  EXPECT_EQ(metaRequests(), 1u);
}

// The shared vault "Team" as the active vault, its file kept by the fake's shared-vault routes.
class SyncSettingsSharedVaultTest : public SyncSettingsScreenTest {
 protected:
  // A manual sync whose upload the server refuses until the key is rotated.
  void expectRotationBanner(const std::string& role, const std::string& text) {
    // The role decides which text is expected: the owner can act, a member can only wait.
    openSharedTeamVault(role);
    SyncSettingsScreen& screen = open();
    fake_.script("PUT", "/api/shared-vaults/S",
                 FakeAnswer::with(423, R"({"code":"KEY_ROTATION_OVERDUE"})"));
    testing::runUntilComplete(screen.syncNow());
    ASSERT_TRUE(screen.banner().has_value());
    EXPECT_EQ(screen.banner()->title, "Synchronisation fehlgeschlagen");
    EXPECT_EQ(screen.banner()->message, text);
    // Repeating the upload cannot help until the key has been rotated, so no retry is announced or
    // armed.
    EXPECT_FALSE(screen.banner()->retryLine.has_value());
    EXPECT_FALSE(screen.retryPending());
    EXPECT_EQ(page_.snackSurface.shown.back(), text);
    // Past the longest retry delay, so the single upload counted below is also the last one.
    page_.clock.advanceBy(20s);
    testing::drainMainContext();
    EXPECT_EQ(fake_.requestsTo("PUT", "/api/shared-vaults/S").size(), 1u);
  }

  // Built after the base fixture's members, as it needs the fake server to exist.
  testing::FakeSharedVaultFiles shared_{fake_};
};

TEST_F(SyncSettingsSharedVaultTest, AnOverdueRotationTellsTheOwnerToOpenTheSharingPage) {
  expectRotationBanner("owner",
                       "Änderungen können erst gespeichert werden, wenn der Vault-Schlüssel "
                       "rotiert wurde. Öffne Vault-Sharing — die Rotation wird dort automatisch "
                       "durchgeführt.");
}

TEST_F(SyncSettingsSharedVaultTest, AnOverdueRotationTellsAMemberToWaitForTheOwner) {
  expectRotationBanner("editor",
                       "Änderungen können erst gespeichert werden, wenn der Tresor-Besitzer den "
                       "Schlüssel rotiert hat.");
}

TEST_F(SyncSettingsSharedVaultTest, APulledVersionThatDoesNotOpenIsNeitherTakenNorRetried) {
  const core::VaultMeta team = openSharedTeamVault("editor");
  // A key of the usual 32 bytes but with other content, so the remote version is well formed and
  // fails just when it is opened.
  platform::SecretBytes otherKey(32);
  std::memset(otherKey.data(), 7, otherKey.size());
  // One second newer than now, so the run chooses to pull it. With "u1" listed the access remains;
  // the revocation test below seeds "u2" instead.
  shared_.seed("S", remoteVersion({"fremd"}, clock_.nowMs() + 1000, &otherKey), {"u1"});
  const std::string local = testing::readFileText(core::vaultFilePath(team.id));
  SyncSettingsScreen& screen = open();
  // One failure in a row before: its count stays, its timer goes.
  screen.showSyncError("Keine Internetverbindung. Bitte Netzwerk prüfen.", SyncErrorKind::network);
  // The network error above has set the count to 1 and armed a timer; the manual retry starts the
  // run at once.
  screen.retryNow();
  // The title is part of the condition because the banner of the network error is already showing
  // when the wait begins.
  waitUntil([&] {
    return !screen.runInProgress() && screen.banner() &&
           screen.banner()->title == "Lokal nicht übernommen";
  });

  EXPECT_EQ(screen.banner()->message, kApplyFailedMessage);
  EXPECT_FALSE(screen.banner()->offersRetryNow);
  EXPECT_FALSE(screen.banner()->retryLine.has_value());
  EXPECT_EQ(screen.attemptCount(), 1);
  EXPECT_FALSE(screen.retryPending());
  ASSERT_TRUE(page_.snacks.current().has_value());
  EXPECT_EQ(page_.snacks.current()->message, kApplyFailedMessage);
  EXPECT_FALSE(page_.snacks.current()->action.has_value());
  EXPECT_EQ(testing::readFileText(core::vaultFilePath(team.id)), local);
  const size_t seen = fake_.requests().size();
  // Both clocks move, so neither a retry of the page nor a delayed run of the service can go
  // unnoticed.
  page_.clock.advanceBy(20s);
  clock_.advanceBy(20s);
  testing::drainMainContext();
  EXPECT_EQ(fake_.requests().size(), seen);
}

TEST_F(SyncSettingsSharedVaultTest, ARevokedVaultGoesAndTheBarSaysSo) {
  openSharedTeamVault("editor");
  // The server's list names "u2" alone, which the run takes as the end of this user's access,
  // although a newer version is there.
  shared_.seed("S", remoteVersion({"von Bea"}, clock_.nowMs() + 1000), {"u2"});
  SyncSettingsScreen& screen = open();
  // Puts up a banner beforehand, to show that the revocation clears it: it belonged to a vault
  // that is no longer there.
  screen.showSyncError("Synchronisation fehlgeschlagen. Bitte später erneut versuchen.",
                       SyncErrorKind::unknown);
  testing::runUntilComplete(screen.syncNow());

  EXPECT_EQ(vault_.currentVault()->id, "default");
  EXPECT_EQ(vault_.vaults().size(), 1u);
  EXPECT_FALSE(screen.banner().has_value());
  ASSERT_TRUE(page_.snacks.current().has_value());
  EXPECT_EQ(page_.snacks.current()->message, "Zugriff auf diesen Tresor wurde entzogen.");
  EXPECT_EQ(page_.snacks.current()->type, core::SnackType::error);
  // The local copy must not be pushed back to a vault the user has lost.
  EXPECT_TRUE(fake_.requestsTo("PUT", "/api/shared-vaults/S").empty());
}

}  // namespace
}  // namespace brimlode::cloud
