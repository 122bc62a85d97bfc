/*
 * Runs the vault and sync services against a fake cloud server and checks which requests go out,
 * in what order, and what is left in the files, the open sessions and the server's store. Time is
 * virtual: a test scripts a delayed answer, acts while that request is held, then advances the
 * clock and waits for the effect to show. Requests are judged from a baseline taken after the
 * fixture's set-up, so its sign-in traffic does not count. The cases cover the debounce,
 * overlapping runs, newer remote versions, edits made during a run, revoked vaults and
 * disconnecting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cloud/sync_now_quietly.h"
#include "tests/cloud/sync_service_fixture.h"

namespace brimlode::cloud {
namespace {

using namespace std::chrono_literals;
using testing::FakeAnswer;
using testing::FakePellixCloud;

// The saves fall at 0, 800 and 1600 ms, and each one restarts the 2 s debounce, so the run is due
// at 1600 + 2000 = 3600 ms. At 3599 ms nothing may have been sent; a timer left over from the
// first save would have fired at 2000 ms.
TEST_F(SyncServiceRunsTest, SavesWithinTheDebounceMakeOneRunTwoSecondsAfterTheLast) {
  const int64_t start = clock_.nowMicros();
  addEntry("eins");
  clock_.advanceBy(800ms);
  addEntry("zwei");
  clock_.advanceBy(800ms);
  addEntry("drei");
  clock_.advanceBy(1999ms);
  testing::drainMainContext();
  EXPECT_TRUE(requestsSinceSetUp().empty());
  clock_.advanceBy(1ms);
  // The registry upload comes after the vault's own requests in a run, so once it is seen the
  // vault text is already on the server and can be compared.
  waitUntil([&] { return !fake_.requestsTo("PUT", "/api/registry").empty(); });

  // The first request after the baseline carries the virtual time of the run's start, in
  // microseconds.
  EXPECT_EQ(fake_.requests()[baseline_].timeMicros - start, 3'600'000);
  EXPECT_EQ(fake_.requestsTo("GET", "/api/vault/meta").size(), 1u);
  EXPECT_EQ(fake_.vaultText("default"), fileText());
}

TEST_F(SyncServiceRunsTest, ARunRefusedWhileAnotherHoldsTheBackEndChangesNothingOfIt) {
  // Holding the answer for 2 s keeps the first run open while the second one is tried.
  fake_.script("GET", "/api/vaults/V1/meta", FakeAnswer::own(2s));
  auto first = testing::startTracked(
      sync_.syncVault("text V1", {.lastModified = 1, .checksum = "c1"}, "V1", "Privat"));
  waitUntil([&] { return !fake_.requestsTo("GET", "/api/vaults/V1/meta").empty(); });
  EXPECT_TRUE(sync_.isSyncing());

  core::SyncResult second = testing::runUntilComplete(
      sync_.syncVault("text V2", {.lastModified = 1, .checksum = "c2"}, "V2", "Beruf"));
  // The refused run reports noChange instead of failing or queueing, so its text is not sent later
  // either.
  EXPECT_EQ(second.action, core::SyncAction::noChange);
  // A change during the run: its debounce meets the run and waits for it.
  addEntry("neu");
  clock_.advanceBy(2s);
  waitFor(first);

  EXPECT_EQ(first->value->action, core::SyncAction::pushedLocal);
  EXPECT_EQ(fake_.vaultText("V1"), "text V1");
  // The refused vault's id must not turn up in any path, neither as a meta query nor as an upload.
  for (const std::string& request : requestsSinceSetUp()) {
    EXPECT_EQ(request.find("V2"), std::string::npos) << request;
  }
  // The upload is awaited before the idle state: between the end of the first run and the start of
  // the delayed one isSyncing() may already be false.
  waitUntil([&] { return fake_.vaultText("default").has_value(); });
  waitUntil([&] { return !sync_.isSyncing(); });
  EXPECT_EQ(fake_.vaultText("default"), fileText());
}

TEST_F(SyncServiceRunsTest, ANewerRemoteIsTakenAsTheFileAndTheDataAfterTheLocalCopyIsKept) {
  // The added vault does not become the active one, so fileText() below still reads the default
  // vault.
  core::VaultMeta work = testing::runUntilComplete(vault_.addVault("Beruf", false, firmVaults_));
  const std::string local = fileText();
  // One hour ahead of the virtual clock, so the remote version wins by its time.
  const std::string remote = remoteVersion({"von B"}, clock_.nowMs() + 3'600'000);
  fake_.seedVault("default", remote);
  // The id of the kept copy ends in the clock's milliseconds. It can be worked out beforehand
  // because the virtual clock stands still during the run.
  const std::string copy = "default-conflict-" + std::to_string(clock_.nowMs());

  testing::runUntilComplete(sync_.syncActiveVault());
  waitUntil([&] { return !fake_.requestsTo("PUT", "/api/registry").empty(); });

  EXPECT_EQ(fileText(), remote);
  EXPECT_EQ(testing::readFileText(core::vaultFilePath("default").string() + ".backup"), local);
  EXPECT_EQ(titles(*vault_.vaultData()), std::vector<std::string>{"von B"});
  EXPECT_EQ(fake_.vaultText(copy), local);
  // The order matters here: the local text is uploaded under its conflict id before the remote
  // version is downloaded, so the losing side is stored before anything can replace it. The second
  // vault is unknown to the server, so its meta query is followed by a plain upload.
  std::vector<std::string> seen = requestsSinceSetUp();
  std::vector<std::string> expected = {
      "GET /api/vault/meta", "PUT /api/vaults/" + copy, "GET /api/vault", "GET /api/vaults",
      // the migration check after the good run
      "GET /api/vaults/default/manifest", "PUT /api/registry",
      "GET /api/vaults/" + work.id + "/meta", "PUT /api/vaults/" + work.id};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(fake_.vaultName(work.id), "Beruf");
}

TEST_F(SyncServiceRunsTest, ANewerRemoteOfAnotherOpenVaultIsTakenIntoItsSession) {
  core::VaultMeta work = testing::runUntilComplete(vault_.addVault("Beruf", false, firmVaults_));
  const core::UnlockedVaultSession& open = *vault_.unlockedSessions().find(work.id);
  // Taken as text before the run, because the run replaces the session's content.
  const std::string localText = open.vaultFile.toJsonText();
  core::VaultData data = open.vaultData;
  data.entries.push_back(core::VaultEntry{.title = "von B", .username = "them"});
  // Sealed with the vault key of the open session, so the run can open the remote version without
  // a password. The kdf and the wrapped key are copied over as well, which keeps the file's key
  // data the same as the local one's.
  core::VaultFile remoteFile =
      core::sealVaultData(data, *open.keys.vaultKey, "device-B", clock_.nowMs() + 3'600'000);
  remoteFile.kdf = open.vaultFile.kdf;
  remoteFile.setWrappedKey(*open.vaultFile.wrappedKey());
  const std::string remote = remoteFile.toJsonText();
  fake_.seedVault(work.id, remote);
  fake_.seedVault("default", fileText());  // the active vault is in step

  testing::runUntilComplete(sync_.syncActiveVault());

  EXPECT_EQ(testing::readFileText(core::vaultFilePath(work.id)), remote);
  // Looked up afresh instead of through the earlier reference, so the check sees the session as it
  // stands after the run.
  const core::UnlockedVaultSession& updated = *vault_.unlockedSessions().find(work.id);
  EXPECT_EQ(titles(updated.vaultData), std::vector<std::string>{"von B"});
  EXPECT_EQ(updated.vaultFile.toJsonText(), remote);
  bool kept = false;
  // The copy's id has a time suffix, so it is found by its prefix together with the exact local
  // text.
  for (const std::string& id : fake_.vaultIds()) {
    if (id.starts_with(work.id + "-conflict-") && fake_.vaultText(id) == localText) kept = true;
  }
  EXPECT_TRUE(kept);
}

TEST_F(SyncServiceRunsTest, AnEditSavedWhileTheRunIsOutIsNeverUndone) {
  // While the push is held: the edit stays and the next run pushes it.
  fake_.script("PUT", "/api/vault", FakeAnswer::own(1s));
  auto push = testing::startTracked(sync_.syncActiveVault());
  waitUntil([&] { return !fake_.requestsTo("PUT", "/api/vault").empty(); });
  addEntry("während des Uploads");
  clock_.advanceBy(1s);
  waitFor(push);
  EXPECT_EQ(titles(*vault_.vaultData()), std::vector<std::string>{"während des Uploads"});
  // The edit was made one second before the push ended, so this further second completes its 2 s
  // debounce and lets the next run start.
  clock_.advanceBy(1s);
  waitUntil([&] { return fake_.requestsTo("PUT", "/api/vault").size() == 2; });
  // Parsed twice: the request body is JSON whose "data" field holds the vault file as a JSON
  // string.
  nlohmann::json pushed = nlohmann::json::parse(
      nlohmann::json::parse(fake_.requestsTo("PUT", "/api/vault")[1].body)["data"]
          .get<std::string>());
  EXPECT_EQ(pushed["sync"]["checksum"], vault_.activeVaultFile()->sync.checksum);
  EXPECT_EQ(titles(fileData()), std::vector<std::string>{"während des Uploads"});

  // While the remote version that wins is downloaded: nothing is applied over the edit.
  const std::string remote = remoteVersion({"von B"}, clock_.nowMs() + 3'600'000);
  fake_.seedVault("default", remote);
  fake_.script("GET", "/api/vault", FakeAnswer::own(1s));
  auto pull = testing::startTracked(sync_.syncActiveVault());
  waitUntil([&] { return !fake_.requestsTo("GET", "/api/vault").empty(); });
  addEntry("während des Downloads");
  clock_.advanceBy(1s);
  waitFor(pull);
  const std::vector<std::string> both = {"während des Uploads", "während des Downloads"};
  // Both the data in memory and the file must hold the two edits in order. Had the download been
  // applied, "von B" would stand there instead.
  EXPECT_EQ(titles(*vault_.vaultData()), both);
  EXPECT_EQ(titles(fileData()), both);
}

TEST_F(SyncServiceRunsTest, ARevokedActiveVaultGoesAndTheOtherBecomesActive) {
  core::VaultMeta work = testing::runUntilComplete(vault_.addVault("Beruf", false, firmVaults_));
  addEntry("noch einmal speichern");  // so that a ".backup" exists
  const std::filesystem::path file = core::vaultFilePath("default");
  // Without this the later check that the backup is gone would pass even if no backup had ever
  // been written.
  ASSERT_TRUE(std::filesystem::exists(file.string() + ".backup"));

  testing::runUntilComplete(vault_.removeRevokedVault("default"));

  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".backup"));
  ASSERT_EQ(vault_.vaults().size(), 1u);
  EXPECT_EQ(vault_.vaults()[0].id, work.id);
  // The remaining vault takes over already unlocked, with no password asked for in between.
  EXPECT_EQ(vault_.currentVault()->id, work.id);
  EXPECT_EQ(vault_.state(), core::VaultState::unlocked);
  EXPECT_FALSE(vault_.unlockedSessions().contains("default"));
}

TEST_F(SyncServiceRunsTest, DisconnectingSignsOutAndTheManualSyncNeedsAnUnlockedConnectedVault) {
  testing::runUntilComplete(sync_.disconnect());
  // at(0) throws if no logout was sent, which fails the test. The header shows that the logout
  // still carries the access token, so it has to go out before the stored tokens are cleared.
  EXPECT_EQ(testing::FakePellixCloud::header(fake_.requestsTo("POST", "/api/auth/logout").at(0),
                                             "Authorization"),
            "Bearer a1");
  EXPECT_TRUE(testing::readAllTexts(store_).empty());
  EXPECT_EQ(preferences_.getString(kSyncActiveProviderPreference), "local");
  EXPECT_EQ(sync_.activeProvider(), core::SyncProvider::local);
  EXPECT_EQ(sync_.pendingInvitationCount(), 0);
  // With the provider set to local a manual sync returns a result with a message; the two cases
  // below fail with an exception instead.
  EXPECT_EQ(testing::runUntilComplete(vault_.syncNow()).message,
            "Kein Sync-Anbieter konfiguriert.");

  vault_.connectSyncService(nullptr);
  auto unconnected = testing::startTracked(vault_.syncNow());
  waitFor(unconnected);
  EXPECT_EQ(unconnected->failure(), "VaultServiceException: Kein Sync-Service konfiguriert.");
  vault_.lock();
  // The service is still unset here, so both reasons to refuse apply. The message shows that the
  // lock is checked first.
  auto locked = testing::startTracked(vault_.syncNow());
  waitFor(locked);
  EXPECT_EQ(locked->failure(), "VaultServiceException: Tresor ist gesperrt.");
  // Same state as the failing call above, but the quiet variant lets no exception out.
  EXPECT_NO_THROW(testing::runUntilComplete(syncNowQuietly(vault_)));
}

}  // namespace
}  // namespace brimlode::cloud
