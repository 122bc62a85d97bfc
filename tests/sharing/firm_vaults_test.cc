/*
 * Checks how firm vaults are created and how the local vaults are brought in line with the cloud's
 * list. Each scenario compares up to three places that must agree: the registry (vaults.json and
 * the service's list), the vault files on disk and the copies held by the fake cloud. Creation
 * touches all of them, so the failure tests check that a refused or broken creation leaves the
 * local ones as they were. Reconciliation starts from the list and adds, completes or removes
 * local records. The fixture signs in with an unlocked vault first, since creation needs a user
 * id, an active cloud and an open vault.
 */
#include "sharing/firm_vaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cloud/cloud_messages.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_registry_changes.h"
#include "core/storage/vault_storage.h"
#include "tests/fakes/fake_firm_vault_routes.h"
#include "tests/fakes/fake_shared_vault_files.h"
#include "tests/sharing/sharing_cloud_fixture.h"
#include "tests/support/failing_file_system.h"

namespace brimlode::sharing {
namespace {

namespace fs = std::filesystem;
using core::VaultMeta;
using nlohmann::json;
using testing::FakeAnswer;
using testing::readFileText;
using testing::runUntilComplete;
using testing::startTracked;

class FirmVaultsTest : public testing::SharingCloudTest {
 protected:
  void SetUp() override {
    createVaultWithEntries({"Bank"});
    // The user id must be in the store for creation to work: the client takes it from there when
    // it loads the session, as the "no user id" case below shows.
    testing::writeText(store_, cloud::kCloudUserIdKey, "u1");
    signIn();
  }

  FirmVaults firmVaults() {
    // The callback reads the flag on each call, so a test can switch the cloud off at any moment.
    return FirmVaults(*service_, *client_, [this] { return ownCloudActive_; });
  }
  VaultMeta create(const std::string& name) {
    // The object is a named local so that it outlives the task, which runs to its end before the
    // function returns. The helpers below do the same.
    FirmVaults firm = firmVaults();
    return runUntilComplete(firm.createFirmVault(name));
  }
  std::string failureOfCreate(const std::string& name) {
    FirmVaults firm = firmVaults();
    auto started = startTracked(firm.createFirmVault(name));
    testing::iterateMainContextUntil(&started->done);
    return started->failure();
  }
  void reconcile() {
    FirmVaults firm = firmVaults();
    runUntilComplete(firm.reconcile());
  }

  std::optional<VaultMeta> record(const std::function<bool(const VaultMeta&)>& match) const {
    for (const VaultMeta& meta : runUntilComplete(core::loadVaultRegistry())) {
      if (match(meta)) return meta;
    }
    return std::nullopt;
  }
  std::optional<VaultMeta> recordOf(const std::string& shareKey) const {
    return record([&](const VaultMeta& meta) { return meta.sharedVaultId == shareKey; });
  }
  // Comparing the raw text also catches a rewrite that changes only order or formatting.
  static std::string registryText() { return readFileText(core::vaultDirectory() / "vaults.json"); }
  static std::vector<std::string> vaultDirectoryFiles() {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(core::vaultDirectory())) {
      names.push_back(item.path().filename().string());
    }
    // The order of directory_iterator is unspecified, so two listings are comparable only when
    // sorted.
    std::sort(names.begin(), names.end());
    return names;
  }
  static fs::path fileOf(const VaultMeta& meta) { return core::vaultFilePath(meta.id); }

  // The password opens the vault again after everything was locked.
  void expectOpensWithThePassword(const VaultMeta& meta) {
    // Locking everything drops the keys held since creation, so the vault can open only through
    // what was stored for it. The wait is needed because unlocking opens the other vaults in the
    // background.
    service_->lockAll();
    unlock();
    runUntilComplete(service_->waitForBackgroundUnlock());
    EXPECT_TRUE(service_->isVaultUnlocked(meta.id)) << meta.name;
  }

  bool ownCloudActive_ = true;
  testing::FakeFirmVaultRoutes routes_{fake_};
  testing::FakeSharedVaultFiles files_{fake_};
};

TEST_F(FirmVaultsTest, CreatesTheVaultOnTheCloudAndOpenInTheBackground) {
  // A failed upload does not undo the creation: in the second round the vault must be registered,
  // saved and unlocked just the same, only without a copy in the cloud. The fake numbers share
  // keys in order of creation, so the second vault is known to become sk2 before it exists.
  for (bool uploadFails : {false, true}) {
    SCOPED_TRACE(uploadFails ? "upload answered 500" : "upload accepted");
    const std::string shareKey = uploadFails ? "sk2" : "sk1";
    if (uploadFails) fake_.script("PUT", "/api/shared-vaults/sk2", FakeAnswer::with(500));
    const VaultMeta meta = create("Team");

    std::vector<testing::LoggedRequest> posts = fake_.requestsTo("POST", "/api/vaults/firm");
    ASSERT_FALSE(posts.empty());
    json body = json::parse(posts.back().body);
    std::vector<std::string> keys;
    // nlohmann::json iterates object keys in sorted order, hence the alphabetical list. The exact
    // comparison ensures that no further field leaves the device.
    for (const auto& [key, value] : body.items()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"name", "wrappedVaultKey", "wrappingIv", "wrappingTag"}));
    EXPECT_EQ(body["name"], "Team");

    std::optional<VaultMeta> stored = recordOf(shareKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, meta);
    EXPECT_EQ(meta.name, "Team");
    EXPECT_TRUE(meta.isFirmVault);
    EXPECT_TRUE(meta.isShared);
    // The two roles differ on purpose of the check: the local record says "editor", while the
    // member list inside the file names u1 as "owner".
    EXPECT_EQ(meta.role, "editor");
    EXPECT_EQ(meta.userId, "u1");

    const std::string text = readFileText(fileOf(meta));
    json file = json::parse(text);
    EXPECT_EQ(file["version"], 2);
    ASSERT_EQ(file["members"].size(), 1u);
    EXPECT_EQ(file["members"]["u1"]["role"], "owner");
    EXPECT_EQ(files_.text(shareKey), uploadFails ? std::nullopt : std::optional(text));
    EXPECT_TRUE(service_->isVaultUnlocked(meta.id));
    EXPECT_TRUE(service_->isUnlocked());
    // The new vault is open, but the user stays in the vault that was current.
    EXPECT_NE(service_->currentVaultId(), meta.id);
    expectOpensWithThePassword(meta);
  }
}

TEST_F(FirmVaultsTest, ARefusedCreationLeavesNoRecordAndNoFile) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string failure;
    size_t posts;
  };
  // The last number is how many creation requests may go out: the first three refusals happen
  // before any request, only the server error comes after one.
  const std::vector<Case> cases = {
      {"signed out", [this] { ownCloudActive_ = false; },
       "VaultServiceException: Firmen-Tresore erfordern eine aktive Pellix Cloud Verbindung.", 0},
      {"no user id",
       [this] {
         // Removing the stored id is not enough; the client forgets it only when it loads the
         // session again.
         runUntilComplete(store_.remove(cloud::kCloudUserIdKey));
         runUntilComplete(client_->loadSession());
       },
       "VaultServiceException: Firmen-Tresor kann nicht erstellt werden: Kein "
       "Konto-Benutzer bekannt.",
       0},
      {"locked", [this] { service_->lockAll(); }, "VaultServiceException: Tresor ist gesperrt.", 0},
      {"server error", [this] { fake_.script("POST", "/api/vaults/firm", FakeAnswer::with(500)); },
       "PellixCloudException: " + cloud::cloudStatusMessage(500, false), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both baselines are taken before arrange(), and the posts are compared as a difference
    // because the fake's log grows over all cases.
    const std::string before = registryText();
    const size_t postsBefore = fake_.requestsTo("POST", "/api/vaults/firm").size();
    c.arrange();
    EXPECT_EQ(failureOfCreate("Team"), c.failure);
    EXPECT_EQ(fake_.requestsTo("POST", "/api/vaults/firm").size() - postsBefore, c.posts);
    EXPECT_EQ(registryText(), before);
    // Undoes whatever arrange() changed, whichever case ran, so that the next row fails for its
    // own reason alone.
    ownCloudActive_ = true;
    testing::writeText(store_, cloud::kCloudUserIdKey, "u1");
    runUntilComplete(client_->loadSession());
    if (!service_->isUnlocked()) unlock();
  }
}

TEST_F(FirmVaultsTest, AFailedWriteWithdrawsTheRecord) {
  const std::string before = registryText();
  const std::vector<std::string> filesBefore = vaultDirectoryFiles();
  {
    // The renames of the record's addition and update come first, then that of the vault file.
    testing::FailingFileSystem disk(testing::FailingFileSystem::Call::rename, 3, EIO);
    // Only the beginning is compared, since a detail of the failure follows the colon.
    EXPECT_TRUE(failureOfCreate("Team").starts_with(
        "LocalStorageException: Fehler beim Speichern der Tresor-Datei: "));
  }
  // The record was already on disk when the third rename failed, so it has to be taken out again.
  // The file list also shows that no temporary file stays behind.
  EXPECT_EQ(registryText(), before);
  EXPECT_EQ(vaultDirectoryFiles(), filesBefore);
  EXPECT_EQ(service_->vaults(), runUntilComplete(core::loadVaultRegistry()));
}

class FirmVaultReconciliationTest : public FirmVaultsTest {
 protected:
  static json listing(const std::string& shareKey, json fields) {
    fields["shareKey"] = shareKey;
    return fields;
  }
};

TEST_F(FirmVaultReconciliationTest, TakesOverTheCloudsList) {
  const VaultMeta gone = create("Alt");        // sk1: no longer listed
  const VaultMeta nonFirm = create("Bleibt");  // sk2: listed as a plain shared vault
  VaultMeta withoutUser = create("Ohne");      // sk3: listed, its user id missing locally
  // Simulates a local record without a user id; the reconciliation has to fill it in from the
  // signed-in account.
  withoutUser.userId.reset();
  runUntilComplete(core::updateVaultRegistryEntry(withoutUser));
  testing::writeFileText(fileOf(gone).string() + ".backup", "alt");
  // sk10 gets the content of a real vault of u1, because the record added for it must open with
  // the password at the end. The text for sk14 is no vault, so that entry must be skipped despite
  // its wrapped key.
  const std::string blob = *files_.text("sk3");
  files_.seed("sk10", blob, {"u1"});
  files_.seed("sk14", "kein Tresor", {"u1"});

  // An unknown entry needs "hasWrappedKey":true or a pending key exchange to be taken over. sk12
  // and sk13 have neither (a "wrappedVaultKey" field alone does not count), and the last entry has
  // no share key.
  routes_.setSharedVaults(json::array({
      listing("sk2", {{"isFirmVault", false}, {"vaultName", "Bleibt"}}),
      listing("sk3", {{"isFirmVault", true}, {"hasWrappedKey", true}}),
      listing("sk10", {{"isFirmVault", true}, {"vaultName", "Neu"}, {"hasWrappedKey", true}}),
      listing("sk11", {{"isFirmVault", true}, {"pendingKeyExchange", true}, {"role", "viewer"}}),
      listing("sk12", {{"isFirmVault", true}, {"hasWrappedKey", false}}),
      listing("sk13", {{"isFirmVault", true}, {"wrappedVaultKey", "w"}}),
      listing("sk14", {{"isFirmVault", true}, {"hasWrappedKey", true}}),
      json{{"isFirmVault", true}, {"hasWrappedKey", true}},
  }));
  // New records get ids of their own, never that of the removed vault.
  clock_.advanceBy(std::chrono::milliseconds(100));
  reconcile();

  EXPECT_FALSE(recordOf("sk1"));
  EXPECT_FALSE(fs::exists(fileOf(gone)));
  EXPECT_FALSE(fs::exists(fileOf(gone).string() + ".backup"));
  // Being listed is enough to stay, even though the cloud no longer calls sk2 a firm vault.
  EXPECT_TRUE(recordOf("sk2"));
  EXPECT_TRUE(fs::exists(fileOf(nonFirm)));
  EXPECT_EQ(recordOf("sk3")->userId, "u1");

  std::optional<VaultMeta> added = recordOf("sk10");
  ASSERT_TRUE(added);
  EXPECT_EQ(added->name, "Neu");
  EXPECT_TRUE(added->isFirmVault && added->isShared);
  // The listing of sk10 has no role, so "editor" is used; sk11 has no name and gets
  // "Firmen-Tresor".
  EXPECT_EQ(added->role, "editor");
  EXPECT_EQ(readFileText(fileOf(*added)), blob);

  std::optional<VaultMeta> pending = recordOf("sk11");
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->name, "Firmen-Tresor");
  EXPECT_EQ(pending->role, "viewer");
  // While the key exchange is pending there is a record but no file yet.
  EXPECT_FALSE(fs::exists(fileOf(*pending)));
  for (const char* skipped : {"sk12", "sk13", "sk14"}) EXPECT_FALSE(recordOf(skipped)) << skipped;
  EXPECT_EQ(service_->vaults(), runUntilComplete(core::loadVaultRegistry()));

  // A second run over the same list must change nothing, not even add sk11 again, which still has
  // no file.
  const std::string afterFirstRun = registryText();
  reconcile();
  EXPECT_EQ(registryText(), afterFirstRun);
  expectOpensWithThePassword(*added);
}

TEST_F(FirmVaultReconciliationTest, AMalformedListRemovesNothing) {
  const VaultMeta team = create("Team");
  const std::string registry = registryText();
  const std::string file = readFileText(fileOf(team));
  // An unlisted vault is removed, so an unusable answer must not be taken for an empty list. The
  // rows cover a missing list, a wrong type, null, a body that is no JSON and a server error.
  for (FakeAnswer answer :
       {FakeAnswer::with(200, "{}"), FakeAnswer::with(200, R"({"sharedVaults":"x"})"),
        FakeAnswer::with(200, R"({"sharedVaults":null})"), FakeAnswer::with(200, "kein json"),
        FakeAnswer::with(500)}) {
    SCOPED_TRACE(answer.body);
    fake_.script("GET", "/api/shared-vaults", answer);
    reconcile();
    EXPECT_EQ(registryText(), registry);
    EXPECT_EQ(readFileText(fileOf(team)), file);
  }
}

TEST_F(FirmVaultReconciliationTest, NothingIsAskedWhileTheOwnCloudIsNotActive) {
  // Without an active cloud there is no list to compare with, so the run ends before the request
  // and keeps all records.
  ownCloudActive_ = false;
  const std::string registry = registryText();
  reconcile();
  EXPECT_TRUE(fake_.requestsTo("GET", "/api/shared-vaults").empty());
  EXPECT_EQ(registryText(), registry);
}

}  // namespace
}  // namespace brimlode::sharing
