/*
 * Runs the vault restore against fake cloud servers and compares what then lies on disk, in the
 * local registry and on the screen with what was put in the cloud. Two fixtures set up a
 * SyncService for one back end each and hand it to the shared helpers through sync(). Tests go in
 * at two depths: restore() runs the download step alone and gives the number of vaults restored,
 * while runFlow() also takes in the password, the unlocking and the biometric question. Cloud
 * contents and scripted answers have to be in place before either is called.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/restore_step.h"
#include "cloud/restore_vaults.h"
#include "tests/cloud/restore_fixture.h"
#include "tests/fakes/fake_cloud_test.h"
#include "tests/fakes/fake_drive_test.h"
#include "tests/fakes/fake_dropbox.h"
#include "tests/fakes/recording_screen_context.h"

namespace brimlode::cloud {
namespace {

using testing::FakeAnswer;

// Restoring from the own cloud, signed in, to a device without vaults.
class OwnCloudRestoreTest : public testing::FakeCloudTest, protected RestoreNeighbours {
 protected:
  // Bases are built in the order they are listed, so FakeCloudTest must stay first:
  // RestoreNeighbours is given clock_ and store_.
  OwnCloudRestoreTest() : RestoreNeighbours(clock_, store_) { platform::setCurrentClock(&clock_); }
  // The current clock is process-wide and points into this fixture. This body runs before members
  // and bases are destroyed, so the pointer is cleared while clock_ still exists.
  ~OwnCloudRestoreTest() override { platform::setCurrentClock(nullptr); }

  // Signs in before the provider is switched, so the switch finds a session. Then sync_ and vault_
  // are linked in both directions. The vault service is not initialized here, which leaves each
  // test free to seed the cloud first.
  void SetUp() override {
    FakeCloudTest::SetUp();
    signIn(sync_.cloudApiClient(), store_, "a1", "r1");
    testing::runUntilComplete(sync_.switchProvider(core::SyncProvider::pellix));
    sync_.attachVault(vault_);
    vault_.connectSyncService(&sync_);
  }
  void TearDown() override {
    // A run still in flight would use the server and the vault service while they are being taken
    // down.
    waitUntil([&] { return sync_.isIdle(); });
    FakeCloudTest::TearDown();
  }
  SyncService& sync() override { return sync_; }

  // "default", "A" and "B" of another device in the own cloud.
  std::vector<std::string> seedThreeVaults() {
    // The index ties text to id for all callers: texts[0] is "default", texts[1] is "A", texts[2]
    // is "B". The tests compare the restored files with these texts byte for byte.
    std::vector<std::string> texts = vaultsOfAnotherDevice(3);
    fake_.seedVault("default", texts[0]);
    fake_.seedVault("A", texts[1], "Arbeit");
    fake_.seedVault("B", texts[2], "Familie");
    testing::runUntilComplete(vault_.initialize());
    return texts;
  }
  // Looks for the part anywhere in the path and in requests of every method, so a match does not
  // depend on how the rest of the path is written.
  bool anyRequestNames(const std::string& part) const {
    for (const auto& request : fake_.requests()) {
      if (request.path.find(part) != std::string::npos) return true;
    }
    return false;
  }
  int64_t restore() { return testing::runUntilComplete(restoreVaultsFromBackend(sync_)); }

  SyncService sync_{preferences_, clock_, clock_, store_, endpoint()};
};

TEST_F(OwnCloudRestoreTest, EveryVaultOfTheRegistryComesBackAsItWasAndTheRightPasswordOpensThem) {
  const std::vector<std::string> texts = seedThreeVaults();
  fake_.seedRegistry(registryText({{"default", "Standard"}, {"A", "Arbeit"}, {"B", "Familie"}}));
  screen_.password = testing::kMasterPassword;

  // The password has to be set before each run, since the flow empties the field.
  runFlow();

  EXPECT_EQ(testing::readFileText(core::vaultFilePath("default")), texts[0]);
  EXPECT_EQ(testing::readFileText(core::vaultFilePath("A")), texts[1]);
  EXPECT_EQ(testing::readFileText(core::vaultFilePath("B")), texts[2]);
  EXPECT_EQ(localNames(), (std::map<std::string, std::string>{
                              {"default", "Standard"}, {"A", "Arbeit"}, {"B", "Familie"}}));
  EXPECT_EQ(vault_.state(), core::VaultState::unlocked);
  EXPECT_EQ(vault_.currentVaultId(), "default");
  // The unlocked state above speaks for the current vault, "default". The other two are opened in
  // the background, so their state is settled only after this wait.
  testing::runUntilComplete(vault_.waitForBackgroundUnlock());
  EXPECT_TRUE(vault_.isVaultUnlocked("A"));
  EXPECT_TRUE(vault_.isVaultUnlocked("B"));
  EXPECT_EQ(screen_.password, "") << "the field is emptied";
  EXPECT_EQ(screen_.error, std::nullopt);
  EXPECT_FALSE(screen_.restoring);
  // The flag is off again by now, so the count is what shows that it was switched on, and just
  // once.
  EXPECT_EQ(screen_.restoringStarts, 1);
  EXPECT_TRUE(dialogs_.asked.empty()) << "no biometric question without biometrics";
}

TEST_F(OwnCloudRestoreTest,
       AnUnreadableRegistryFallsBackToTheListingAndIsNeverUploadedOverTheReal) {
  seedThreeVaults();
  const std::string real =
      registryText({{"default", "Standard"}, {"A", "Arbeit"}, {"B", "Familie"}});
  fake_.seedRegistry(real);
  // A scripted answer serves one request. This one is used up by the restore, so the upload below
  // needs a second 500, and the read after that gets the seeded registry.
  fake_.script("GET", "/api/registry", FakeAnswer::with(500));

  EXPECT_EQ(restore(), 3);

  EXPECT_EQ(sync_.errorMessage(), "Sync fehlgeschlagen. Bitte später erneut versuchen.");
  EXPECT_FALSE(fake_.requestsTo("GET", "/api/vaults").empty());
  // In the listing's order (A, B, default): counted names for all but "default".
  EXPECT_EQ(localNames(), (std::map<std::string, std::string>{
                              {"A", "Tresor 1"}, {"B", "Tresor 2"}, {"default", "Standard"}}));
  // A later upload while the registry still cannot be read leaves the remote one alone.
  fake_.script("GET", "/api/registry", FakeAnswer::with(500));
  testing::runUntilComplete(sync_.uploadRegistry());
  EXPECT_TRUE(fake_.requestsTo("PUT", "/api/registry").empty());
  // Once it reads, its names are taken over and only then uploaded.
  testing::runUntilComplete(vault_.initialize());
  testing::runUntilComplete(sync_.uploadRegistry());
  // Stops the test here if the count is wrong, because element 0 of this list is read below.
  ASSERT_EQ(fake_.requestsTo("PUT", "/api/registry").size(), 1u);
  EXPECT_EQ(localNames(), (std::map<std::string, std::string>{
                              {"default", "Standard"}, {"A", "Arbeit"}, {"B", "Familie"}}));
  std::map<std::string, std::string> known;
  for (const core::VaultMeta& record : vault_.vaults()) known[record.id] = record.name;
  EXPECT_EQ(known, localNames()) << "the vault service took the names over";
  // The registry travels as JSON text inside the "data" field of a JSON body, so it is parsed
  // twice: first the envelope, then the text in it.
  const nlohmann::json body =
      nlohmann::json::parse(fake_.requestsTo("PUT", "/api/registry")[0].body);
  const nlohmann::json uploaded = nlohmann::json::parse(body["data"].get<std::string>());
  std::map<std::string, std::string> names;
  for (const auto& vault : uploaded["vaults"]) names[vault["id"]] = vault["name"];
  EXPECT_EQ(names, localNames());
}

// No registry is seeded and the listing fails, so no source names a vault. "default" is then tried
// by its fixed id: the result is 1, although "A" and "B" lie in the cloud too.
TEST_F(OwnCloudRestoreTest, WithoutRegistryOrListingOnlyTheDefaultVaultIsTried) {
  std::vector<std::string> texts = seedThreeVaults();
  fake_.script("GET", "/api/vaults", FakeAnswer::with(500));

  EXPECT_EQ(restore(), 1);

  EXPECT_EQ(testing::readFileText(core::vaultFilePath("default")), texts[0]);
  EXPECT_EQ(localNames(), (std::map<std::string, std::string>{{"default", "Standard"}}));
  EXPECT_FALSE(std::filesystem::exists(core::vaultFilePath("A")));
  EXPECT_EQ(sync_.errorMessage(), std::nullopt) << "a missing registry is no failure";
}

TEST_F(OwnCloudRestoreTest, NothingInTheCloudSaysSoAndWritesNoRegistry) {
  testing::runUntilComplete(vault_.initialize());
  screen_.password = testing::kMasterPassword;

  runFlow();

  EXPECT_EQ(screen_.error, "Kein Tresor in der Cloud gefunden.");
  EXPECT_FALSE(screen_.restoring);
  EXPECT_FALSE(hasLocalRegistry());
  EXPECT_EQ(vault_.state(), core::VaultState::uninitialized);
}

// The registry decides what is restored: of its three ids the one with the path is dropped, and
// "B", which is in the cloud but not in this registry, is not added. That leaves 2.
TEST_F(OwnCloudRestoreTest, ARegistryIdThatLeavesTheVaultFolderIsNeitherRequestedNorWritten) {
  std::vector<std::string> texts = seedThreeVaults();
  fake_.seedVault("evil", texts[1]);
  fake_.seedRegistry(
      registryText({{"default", "Standard"}, {"../../evil", "Böse"}, {"A", "Arbeit"}}));
  // Where "../../evil" would end up when appended to the vault directory: from /x/y/z it leads to
  // /x/evil, and two parent_path() calls on /x/y/z also give /x.
  const std::filesystem::path outside = core::vaultDirectory().parent_path().parent_path();

  EXPECT_EQ(restore(), 2);

  // Searches for the bare word, so the request would be found whether its slashes were sent as
  // they are or percent-encoded.
  EXPECT_FALSE(anyRequestNames("evil"));
  EXPECT_FALSE(std::filesystem::exists(outside / "evil.brimlode"));
  EXPECT_FALSE(std::filesystem::exists(outside / "evil"));
  EXPECT_EQ(localNames(),
            (std::map<std::string, std::string>{{"default", "Standard"}, {"A", "Arbeit"}}));
}

// The files are written before the password is tried, so a wrong one costs no download: three
// names are registered and "default" is on disk even though nothing is unlocked.
TEST_F(OwnCloudRestoreTest, AWrongPasswordKeepsTheFilesAndTheRightOneThenOpensThem) {
  const std::vector<std::string> texts = seedThreeVaults();
  screen_.password = "falsches Passwort";

  runFlow();

  EXPECT_EQ(screen_.error, "Falsches Master-Passwort.");
  EXPECT_EQ(screen_.password, "");
  EXPECT_FALSE(screen_.restoring);
  EXPECT_NE(vault_.state(), core::VaultState::unlocked);
  EXPECT_EQ(testing::readFileText(core::vaultFilePath("default")), texts[0]);
  EXPECT_EQ(localNames().size(), 3u);

  // The failed attempt emptied the field as well, so it is filled again.
  screen_.password = testing::kMasterPassword;
  runFlow();
  EXPECT_EQ(screen_.error, std::nullopt);
  EXPECT_EQ(vault_.state(), core::VaultState::unlocked);
  // The second restore found the first one's file at its path and kept it.
  EXPECT_EQ(testing::readFileText(core::vaultFilePath("default").string() + ".backup"), texts[0]);
}

TEST_F(OwnCloudRestoreTest, YesToBiometricsTurnsItOnWithTheKeysOfBothVaults) {
  std::vector<std::string> texts = vaultsOfAnotherDevice(2);
  fake_.seedVault("default", texts[0]);
  fake_.seedVault("A", texts[1], "Arbeit");
  testing::runUntilComplete(vault_.initialize());
  screen_.password = testing::kMasterPassword;
  screen_.biometrics = true;

  runFlow();

  ASSERT_EQ(dialogs_.asked.size(), 1u);
  EXPECT_EQ(dialogs_.asked[0].title, "Biometrie aktivieren?");
  // rfind with position 0 tests for a prefix: it gives 0 only if the text begins with the count
  // line and the blank line after it.
  EXPECT_EQ(dialogs_.asked[0].text.rfind("2 Tresore wiederhergestellt!\n\n", 0), 0u);
  EXPECT_EQ(dialogs_.asked[0].cancelLabel, "Nein");
  EXPECT_EQ(dialogs_.asked[0].confirmLabel, "Ja");
  EXPECT_EQ(testing::readText(store_, core::kBiometricEnabledKey), "true");
  auto keys = nlohmann::json::parse(testing::readText(store_, core::kBiometricKeysKey).value());
  EXPECT_TRUE(keys.contains("default"));
  EXPECT_TRUE(keys.contains("A"));
  EXPECT_EQ(keys.size(), 2u);
  // The stored keys open both vaults without the password.
  vault_.lockAll();
  // Everything was locked just before, so the unlocked state checked below can come only from the
  // stored keys.
  std::optional<core::BiometricKeyMap> loaded =
      testing::runUntilComplete(biometric_.loadBiometricKeys());
  ASSERT_TRUE(loaded.has_value());
  testing::runUntilComplete(vault_.unlockWithStoredKeys(std::move(*loaded)));
  EXPECT_EQ(vault_.state(), core::VaultState::unlocked);
}

TEST_F(OwnCloudRestoreTest, TheStepShowsTheSignedInOwnCloudConnectedAndFollowsTheSyncService) {
  // The page and both counters are declared before the step, whose callbacks refer to them, and so
  // outlive it.
  testing::RecordingScreenContext page;
  int backs = 0;
  RestoreStep step(page.context(), sync_,
                   {.password = [] { return platform::SecretBytes(); }, .clearPassword = [] {}},
                   [&] { ++backs; });
  int changes = 0;
  platform::Subscription watch = step.addListener([&] { ++changes; });

  // A copy of the state at this moment. Later checks call step.model() again to see what has
  // changed.
  RestoreStepModel shown = step.model();
  std::vector<std::string> names;
  for (const RestoreProviderTile& tile : shown.tiles) {
    names.push_back(tile.name);
    EXPECT_EQ(tile.connected, tile.provider == core::SyncProvider::pellix) << tile.name;
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"Dropbox", "Google Drive", "OneDrive", "Pellix Cloud"}));
  EXPECT_TRUE(shown.showsPasswordForm);
  EXPECT_FALSE(shown.waitsForBrowser);
  // The connected card opens nothing; another provider's card starts its sign-in.
  step.tapProvider(core::SyncProvider::pellix);
  // Lets work queued by the tap run first; otherwise the check that nothing was opened could pass
  // too early.
  testing::drainMainContext();
  EXPECT_TRUE(page.navigation.empty());
  // Set before the tap, so that the sign-in link is recorded in page.links, where the test counts
  // it.
  sync_.useLinkOpener(page.links);
  step.tapProvider(core::SyncProvider::onedrive);
  waitUntil([&] { return step.model().waitsForBrowser; });
  EXPECT_EQ(page.links.opened.size(), 1u);
  EXPECT_GT(changes, 0);

  step.setRestoreError("Kein Tresor in der Cloud gefunden.");
  // Going back does two things: it calls the callback once and drops the error set just before.
  step.back();
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(step.model().restoreError, std::nullopt);
}

TEST(RestoreBiometricTextTest, OneVaultIsAskedAboutAloneSeveralWithTheirCount) {
  EXPECT_EQ(restoreBiometricText(1),
            "Möchtest du den Tresor zukünftig mit Fingerabdruck oder Gesichtserkennung "
            "entsperren?");
  EXPECT_EQ(restoreBiometricText(3),
            "3 Tresore wiederhergestellt!\n\nMöchtest du zukünftig mit Fingerabdruck oder "
            "Gesichtserkennung entsperren?");
}

// Restoring from Dropbox, signed in by an earlier run, without a remote registry.
class DropboxRestoreTest : public testing::FakeDriveTest, protected RestoreNeighbours {
 protected:
  DropboxRestoreTest() : RestoreNeighbours(clock_, store_) { platform::setCurrentClock(&clock_); }
  ~DropboxRestoreTest() override { platform::setCurrentClock(nullptr); }

  void SetUp() override {
    FakeDriveTest::SetUp();
    // The same token pair goes to both sides: the fake server accepts it and the store holds it,
    // as after an earlier sign-in. The store is filled before the switch to Dropbox, which is when
    // the session is needed.
    fake_.addTokens("dbx-a0", "dbx-r0");
    testing::writeText(store_, kDropboxAccessTokenKey, "dbx-a0");
    testing::writeText(store_, kDropboxRefreshTokenKey, "dbx-r0");
    testing::runUntilComplete(sync_.switchProvider(core::SyncProvider::dropbox));
  }
  std::vector<std::string> secretsIssued() const override { return fake_.secretsIssued(); }
  SyncService& sync() override { return sync_; }

  CloudDriveSettings driveSettings() const {
    return {.rootCertificatesPem = certificates_->root, .dropbox = fake_.settings()};
  }
  // The id becomes the file name: put("x", text) creates /Apps/Brimlode/x.brimlode.
  void put(const std::string& id, const std::string& text) {
    fake_.putFile("/Apps/Brimlode/" + id + ".brimlode", text);
  }
  int64_t restore() { return testing::runUntilComplete(restoreVaultsFromBackend(sync_)); }
  // Dropbox takes the path of a download as JSON in a request header, not in the URL, so the
  // logged headers have to be read to learn which files were fetched.
  std::vector<std::string> downloaded() const {
    std::vector<std::string> paths;
    for (const auto& request : fake_.requestsTo("POST", "/2/files/download")) {
      for (const auto& [name, value] : request.headers) {
        if (name == "Dropbox-API-Arg") paths.push_back(nlohmann::json::parse(value)["path"]);
      }
    }
    return paths;
  }

  // Must stay above sync_: members are initialized in the order of declaration, and
  // driveSettings() asks fake_ for its settings while sync_ is being built. In reverse, sync_ is
  // destroyed while the server still exists.
  testing::FakeDropbox fake_{certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_};
  SyncService sync_{preferences_, clock_, clock_, store_, CloudEndpoint{}, driveSettings()};
};

TEST_F(DropboxRestoreTest, ListedVaultsGetTheirNamesByOrderAndConflictCopiesStayRemote) {
  std::vector<std::string> texts = vaultsOfAnotherDevice(2);
  put("default", texts[0]);
  // Listed in this order: default.brimlode, x.brimlode, x-conflict-1700000000000.brimlode.
  put("x", texts[1]);
  // Holds the same valid text as "x", so its name alone can be the reason for leaving it out.
  put("x-conflict-1700000000000", texts[1]);

  EXPECT_EQ(restore(), 2);

  nlohmann::json registry = localRegistry();
  ASSERT_EQ(registry["vaults"].size(), 2u);
  EXPECT_EQ(registry["vaults"][0]["id"], "default");
  EXPECT_EQ(registry["vaults"][0]["name"], "Standard");
  EXPECT_EQ(registry["vaults"][0]["isDefault"], true);
  EXPECT_EQ(registry["vaults"][1]["id"], "x");
  // The number is the place in the listing, with "default" counted: "x" comes second and becomes
  // "Tresor 2", though there is no "Tresor 1".
  EXPECT_EQ(registry["vaults"][1]["name"], "Tresor 2");
  EXPECT_EQ(registry["vaults"][1]["isDefault"], false);
  for (const std::string& path : downloaded()) {
    EXPECT_EQ(path.find("conflict"), std::string::npos) << path;
  }
  EXPECT_EQ(testing::readFileText(core::vaultFilePath("x")), texts[1]);
  EXPECT_FALSE(std::filesystem::exists(core::vaultFilePath("x-conflict-1700000000000")));
}

TEST_F(DropboxRestoreTest, WithoutDefaultTheFirstVaultIsDefaultAndASharedFileStaysShared) {
  std::vector<std::string> texts = vaultsOfAnotherDevice(2);
  // Nothing but the file itself marks this vault as shared, so the isShared flag in the new
  // registry has to be taken from its contents.
  put("P", asSharedFile(texts[0]));
  put("Q", texts[1]);

  EXPECT_EQ(restore(), 2);

  nlohmann::json registry = localRegistry();
  ASSERT_EQ(registry["vaults"].size(), 2u);
  EXPECT_EQ(registry["vaults"][0]["id"], "P");
  EXPECT_EQ(registry["vaults"][0]["name"], "Tresor 1");
  EXPECT_EQ(registry["vaults"][0]["isDefault"], true);
  EXPECT_EQ(registry["vaults"][0].value("isShared", false), true);
  EXPECT_EQ(registry["vaults"][1]["name"], "Tresor 2");
  EXPECT_EQ(registry["vaults"][1]["isDefault"], false);
  // value() with a fallback accepts both a stored false and an absent key for a vault that is not
  // shared.
  EXPECT_EQ(registry["vaults"][1].value("isShared", false), false);
}

TEST_F(DropboxRestoreTest, AFileThatIsNoVaultIsSkippedAndTheOthersAreRestored) {
  std::vector<std::string> texts = vaultsOfAnotherDevice(1);
  // Comes before "default" both by name and in the order of upload, so the restore has to carry on
  // past it. It is not counted either: two files, result 1.
  put("broken", "kein Tresor");
  put("default", texts[0]);

  EXPECT_EQ(restore(), 1);

  EXPECT_EQ(localNames(), (std::map<std::string, std::string>{{"default", "Standard"}}));
  EXPECT_FALSE(std::filesystem::exists(core::vaultFilePath("broken")));
}

}  // namespace
}  // namespace brimlode::cloud
