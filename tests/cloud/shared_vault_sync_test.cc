#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/storage/vault_registry.h"
#include "tests/cloud/sync_service_fixture.h"
#include "tests/fakes/fake_shared_vault_files.h"

namespace brimlode::cloud {
namespace {

using namespace std::chrono_literals;
using testing::FakeAnswer;

// The shared vault "Team" of its owner u1 as the active vault.
class SharedVaultSyncTest : public SyncServiceRunsTest {
 protected:
  void SetUp() override {
    SyncServiceRunsTest::SetUp();
    team_ = openSharedTeamVault("owner");
  }

  std::string teamFile() const { return testing::readFileText(core::vaultFilePath(team_.id)); }
  std::filesystem::path conflictBackup() const {
    return core::vaultDirectory() / ("conflict-" + std::to_string(clock_.nowMs()) + ".brimlode");
  }
  core::SyncResult syncTeam() {
    return testing::runUntilComplete(
        sync_.syncSharedVault(vault_.exportVaultFileJson(), vault_.activeVaultFile()->sync, "S"));
  }

  core::VaultMeta team_;
  testing::FakeSharedVaultFiles shared_{fake_};
};

TEST_F(SharedVaultSyncTest, WithoutARemoteCopyTheLocalFileGoesUp) {
  core::SyncResult result = syncTeam();
  EXPECT_EQ(result.action, core::SyncAction::pushedLocal);
  EXPECT_EQ(requestsSinceSetUp(), (std::vector<std::string>{"GET /api/shared-vaults/S/meta",
                                                            "PUT /api/shared-vaults/S"}));
  EXPECT_EQ(nlohmann::json::parse(fake_.requestsTo("PUT", "/api/shared-vaults/S")[0].body),
            (nlohmann::json{{"data", teamFile()}}));
  EXPECT_EQ(shared_.text("S"), teamFile());
  // In step now: nothing more.
  EXPECT_EQ(syncTeam().action, core::SyncAction::noChange);
  EXPECT_EQ(fake_.requestsTo("PUT", "/api/shared-vaults/S").size(), 1u);
}

TEST_F(SharedVaultSyncTest, ANewerServerVersionIsTakenOnlyAfterTheLocalOneIsKept) {
  const std::string local = teamFile();
  const std::string remote = remoteVersion({"von Bea"}, clock_.nowMs() + 3'600'000);
  shared_.seed("S", remote, {"u1", "u2"});
  const std::filesystem::path backup = conflictBackup();
  // The backup is there before the download starts.
  fake_.route("GET", "/api/shared-vaults/S", [&](const testing::FakeRequest&) {
    EXPECT_EQ(testing::readFileText(backup), local);
    return testing::ScriptedAnswer{.status = 200, .body = remote};
  });

  testing::runUntilComplete(sync_.syncActiveVault());

  EXPECT_EQ(testing::readFileText(backup), local);
  EXPECT_EQ(fake_.requestsTo("GET", "/api/shared-vaults/S").size(), 1u);
  EXPECT_TRUE(fake_.requestsTo("PUT", "/api/shared-vaults/S").empty());
  EXPECT_EQ(teamFile(), remote);
  EXPECT_EQ(titles(*vault_.vaultData()), std::vector<std::string>{"von Bea"});
  EXPECT_FALSE(sync_.isSyncing());
}

TEST_F(SharedVaultSyncTest, TheServersVersionMessageSaysTheLocalOneIsKept) {
  shared_.seed("S", remoteVersion({"von Bea"}, clock_.nowMs() + 1000), {"u1"});
  core::SyncResult result = syncTeam();
  EXPECT_EQ(result.action, core::SyncAction::conflictResolved);
  EXPECT_EQ(result.message,
            "Konflikt aufgelöst: Server-Version hat Vorrang. Lokale Version als Sicherungskopie "
            "gespeichert.");
}

TEST_F(SharedVaultSyncTest, WithoutTheBackupTheServersVersionIsNotTaken) {
  const std::string local = teamFile();
  shared_.seed("S", remoteVersion({"von Bea"}, clock_.nowMs() + 1000), {"u1"});
  std::filesystem::create_directory(conflictBackup());  // the backup cannot be written

  core::SyncResult result = syncTeam();

  EXPECT_EQ(result.action, core::SyncAction::error);
  EXPECT_EQ(sync_.errorMessage(), "Sync fehlgeschlagen. Bitte später erneut versuchen.");
  EXPECT_TRUE(fake_.requestsTo("GET", "/api/shared-vaults/S").empty());
  EXPECT_EQ(teamFile(), local);
}

TEST_F(SharedVaultSyncTest, ARevokedMemberUploadsNothingAndTheVaultGoes) {
  shared_.seed("S", remoteVersion({"von Bea"}, clock_.nowMs() + 1000), {"u2"});
  addEntry("noch einmal speichern");  // so that a ".backup" exists
  clock_.advanceBy(2s);               // the debounced run of that save
  waitUntil([&] { return !vault_.vaults().empty() && vault_.vaults().size() == 1; });
  waitUntil([&] { return sync_.isIdle(); });

  const std::filesystem::path file = core::vaultFilePath(team_.id);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".backup"));
  EXPECT_TRUE(fake_.requestsTo("PUT", "/api/shared-vaults/S").empty());
  EXPECT_EQ(vault_.vaults()[0].id, "default");
  EXPECT_EQ(vault_.currentVault()->id, "default");
}

TEST_F(SharedVaultSyncTest, FailuresGiveTheirTexts) {
  // An upload refused until the owner rotates the key: passed on once the run has ended, so
  // that the manual sync can name who has to rotate.
  fake_.script("PUT", "/api/shared-vaults/S",
               FakeAnswer::with(423, R"({"code":"KEY_ROTATION_OVERDUE"})"));
  auto refused = testing::startTracked(
      sync_.syncSharedVault(vault_.exportVaultFileJson(), vault_.activeVaultFile()->sync, "S"));
  waitFor(refused);
  EXPECT_EQ(refused->failure().rfind("PellixCloudKeyRotationOverdueException", 0), 0u)
      << refused->failure();
  EXPECT_FALSE(sync_.isSyncing());
  EXPECT_EQ(sync_.errorMessage(),
            "Änderungen können erst gespeichert werden, wenn der Tresor-Besitzer den Schlüssel "
            "rotiert hat.");
  // The server lost the file between meta and download.
  shared_.seed("S", remoteVersion({"von Bea"}, clock_.nowMs() + 1000), {"u1"});
  fake_.script("GET", "/api/shared-vaults/S", FakeAnswer::with(404));
  EXPECT_EQ(syncTeam().message, "Remote-Daten nicht verfügbar.");
  EXPECT_FALSE(sync_.isSyncing());

  // Signed out, with no session to restore: the run ends before it asks for the vault.
  testing::runUntilComplete(sync_.cloudApiClient().logout());
  const size_t signedOut = fake_.requestsTo("GET", "/api/shared-vaults/S/meta").size();
  EXPECT_EQ(syncTeam().message, "Sync fehlgeschlagen. Bitte später erneut versuchen.");
  EXPECT_EQ(fake_.requestsTo("GET", "/api/shared-vaults/S/meta").size(), signedOut);
  EXPECT_FALSE(sync_.isSyncing());

  // A cloud drive as the provider: the shared vault is not synced at all.
  const size_t before = fake_.requests().size();
  testing::runUntilComplete(sync_.switchProvider(core::SyncProvider::dropbox));
  EXPECT_EQ(syncTeam().message, "Shared-Vault-Sync erfordert Pellix Cloud.");
  EXPECT_EQ(fake_.requests().size(), before);
}

TEST_F(SharedVaultSyncTest, ARunInFlightKeepsTheBackEndAndItsVault) {
  testing::runUntilComplete(vault_.switchVault(*vault_.firstVault()));  // "default" is active
  fake_.script("PUT", "/api/vault", FakeAnswer::own(2s));
  const std::string personal = vault_.exportVaultFileJson();
  auto push = testing::startTracked(sync_.syncActiveVault());
  waitUntil([&] { return !fake_.requestsTo("PUT", "/api/vault").empty(); });

  // A manual shared sync while it runs: refused, no request.
  const size_t before = fake_.requests().size();
  const core::UnlockedVaultSession& team = *vault_.unlockedSessions().find(team_.id);
  core::SyncResult shared = testing::runUntilComplete(
      sync_.syncSharedVault(team.vaultFile.toJsonText(), team.vaultFile.sync, "S"));
  EXPECT_EQ(shared.action, core::SyncAction::noChange);
  EXPECT_EQ(fake_.requests().size(), before);
  EXPECT_TRUE(sync_.isSyncing());
  // A save of the other vault: its debounce waits for the run.
  testing::runUntilComplete(vault_.switchVault(team_));
  addEntry("im Team");
  clock_.advanceBy(2s);
  waitFor(push);

  EXPECT_EQ(fake_.vaultText("default"), personal);
  for (const std::string& request : requestsSinceSetUp()) {
    if (request.starts_with("PUT /api/vaults/default-conflict-")) ADD_FAILURE() << request;
  }
  waitUntil([&] { return shared_.text("S").has_value(); });
  waitUntil([&] { return sync_.isIdle(); });
  EXPECT_EQ(shared_.text("S"), teamFile());
  EXPECT_NE(shared_.text("S"), personal);
  // No run of "default" ended while it was active, and its background run does not migrate the
  // shared vault that is.
  EXPECT_GE(fake_.requestsTo("GET", "/api/vault/meta").size(), 2u);
  EXPECT_TRUE(fake_.requestsTo("GET", "/api/vaults/default/manifest").empty());
  EXPECT_TRUE(fake_.requestsTo("GET", "/api/vaults/" + team_.id + "/manifest").empty());
}

}  // namespace
}  // namespace brimlode::cloud
