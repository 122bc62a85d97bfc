#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cloud/sync_service.h"
#include "core/envelope/vault_envelope.h"
#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_cloud_test.h"
#include "tests/fakes/recording_autofill.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_home.h"

namespace brimlode::cloud {

// The sync service on a real vault service with files in a temporary home, against the fake.
class SyncServiceRunsTest : public testing::FakeCloudTest {
 protected:
  SyncServiceRunsTest() { platform::setCurrentClock(&clock_); }
  ~SyncServiceRunsTest() override { platform::setCurrentClock(nullptr); }

  void SetUp() override {
    FakeCloudTest::SetUp();
    testing::runUntilComplete(
        vault_.createVault(platform::SecretBytes::fromText(testing::kMasterPassword)));
    signIn(sync_.cloudApiClient(), store_, "a1", "r1");
    testing::runUntilComplete(sync_.switchProvider(core::SyncProvider::pellix));
    sync_.attachVault(vault_);
    vault_.connectSyncService(&sync_);
    vault_.setAfterChangeHook([this] { sync_.scheduleSync(); });
    baseline_ = fake_.requests().size();
  }
  // A run still under way would outlive the service it belongs to.
  void TearDown() override {
    waitUntil([&] { return sync_.isIdle(); });
    FakeCloudTest::TearDown();
  }

  // "GET /api/vault/meta", ... since the set-up.
  std::vector<std::string> requestsSinceSetUp() const {
    std::vector<std::string> seen;
    for (size_t i = baseline_; i < fake_.requests().size(); ++i) {
      seen.push_back(fake_.requests()[i].method + " " + fake_.requests()[i].path);
    }
    return seen;
  }

  // A shared vault "Team" (shared-vault id "S", this account u1 in the given role) as the
  // active vault, the personal vault "default" open beside it.
  core::VaultMeta openSharedTeamVault(const std::string& role) {
    core::VaultMeta team = testing::runUntilComplete(vault_.addVault("Team", false, firmVaults_));
    team.isShared = true;
    team.sharedVaultId = "S";
    team.role = role;
    team.userId = "u1";
    testing::runUntilComplete(core::updateVaultRegistryEntry(team));
    testing::runUntilComplete(vault_.renameVault(team.id, "Team"));  // the registry read again
    testing::runUntilComplete(vault_.switchVault(team));
    baseline_ = fake_.requests().size();
    return team;
  }

  void addEntry(const std::string& title) {
    core::VaultEntry entry{.title = title, .username = "user", .password = "geheim"};
    testing::runUntilComplete(
        vault_.changeVault([entry](core::VaultData& data) { data.entries.push_back(entry); }));
  }
  std::vector<std::string> titles(const core::VaultData& data) const {
    std::vector<std::string> seen;
    for (const core::VaultEntry& entry : data.entries) seen.push_back(entry.title);
    return seen;
  }
  std::string fileText() const { return testing::readFileText(core::vaultFilePath("default")); }
  core::VaultData fileData() const {
    return testing::openVaultFileWith(core::vaultFilePath("default"), testing::kMasterPassword);
  }

  // A version of the active vault made on another device: its entries under the same vault key
  // (or under `otherKey`), modified at `lastModified`.
  std::string remoteVersion(const std::vector<std::string>& entryTitles, int64_t lastModified,
                            const platform::SecretBytes* otherKey = nullptr) {
    core::VaultData data = *vault_.vaultData();
    data.entries.clear();
    for (const std::string& title : entryTitles) {
      data.entries.push_back(core::VaultEntry{.title = title, .username = "them"});
    }
    core::VaultFile file = core::sealVaultData(data, otherKey ? *otherKey : *vault_.vaultKey(),
                                               "device-B", lastModified);
    file.kdf = vault_.activeVaultFile()->kdf;
    file.setWrappedKey(*vault_.activeVaultFile()->wrappedKey());
    return file.toJsonText();
  }

  testing::TempHome home_;
  testing::FakeClipboard system_;
  core::SecureClipboard clipboard_{system_, clock_};
  testing::RecordingAutofill autofill_;
  platform::Preferences preferences_{home_.dataHome() / "preferences.json"};
  core::VaultService vault_{{.clipboard = clipboard_,
                             .autofill = autofill_,
                             .timers = clock_,
                             .preferences = preferences_,
                             .newKdfConfig = &testing::cheapKdfConfig,
                             .secureStorage = &store_}};
  SyncService sync_{preferences_, clock_, clock_, store_, endpoint()};
  testing::FakeFirmVaultCreator firmVaults_;
  size_t baseline_ = 0;
};

}  // namespace brimlode::cloud
