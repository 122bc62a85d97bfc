/*
 * Converts a personal vault into a shared one and compares three places that must agree
 * afterwards: the vault file, the registry record and the state held by the running service. The
 * success case goes on to save, lock and restart, so that the new layout is also proved by use.
 * The refusal and failure cases take the file's text beforehand and expect it unchanged. The last
 * case looks at the second copy of the vault that the service keeps among its unlocked sessions.
 */
#include "sharing/shared_vault_conversion.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/storage/vault_registry.h"
#include "tests/core/support/task_failure.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/sharing/shared_vault_keys.h"
#include "tests/sharing/sharing_vault_fixture.h"
#include "tests/support/failing_file_system.h"

namespace brimlode::sharing {
namespace {

using testing::failureOf;
using testing::kMasterPassword;
using testing::runUntilComplete;

class SharedVaultConversionTest : public testing::SharingVaultTest {
 protected:
  // Gives the failure as text, or "no error" when the conversion succeeds, so a test can compare
  // either outcome with one string. The e-mail address is the same for every user id.
  std::string convert(const std::string& userId = "u1") {
    return failureOf(convertToSharedVault(*service_, userId, "anna@example.de"));
  }
};

TEST_F(SharedVaultConversionTest, APersonalVaultBecomesASharedOneWhoseOwnerOpensItWithThePassword) {
  createVaultWithEntries({"Bank", "Mail", "Shop"});
  // Recovery is switched on first so that the file has recovery fields for the conversion to
  // remove; without them the checks for their absence would prove nothing.
  runUntilComplete(service_->enableRecoveryCode(platform::SecretBytes::fromText(kMasterPassword)));
  ASSERT_TRUE(fileJson().contains("recoveryEnabled"));
  int hookCalls = 0;
  service_->setAfterChangeHook([&] { ++hookCalls; });
  // The bytes are copied out now because the service holds a different key after the conversion.
  const std::vector<uint8_t> oldKey(service_->vaultKey()->view().begin(),
                                    service_->vaultKey()->view().end());

  ASSERT_EQ(convert(), "no error");

  nlohmann::json file = fileJson();
  EXPECT_EQ(file["version"], 2);
  EXPECT_EQ(file["shared"], true);
  ASSERT_EQ(file["members"].size(), 1u);
  EXPECT_EQ(file["members"]["u1"]["role"], "owner");
  EXPECT_EQ(file["members"]["u1"]["email"], "anna@example.de");
  EXPECT_TRUE(file["members"]["u1"].contains("kdf"));
  // The owner's slot has key derivation settings and no ephemeral key: it is opened with the
  // password, not through a key pair.
  EXPECT_FALSE(file["members"]["u1"].contains("wrappingEphemeralKey"));
  for (const char* absent : {"kdf", "wrappedVaultKey", "wrappingIv", "wrappingTag",
                             "recoveryEnabled", "recoveryWrappedVaultKey"}) {
    EXPECT_FALSE(file.contains(absent)) << absent;
  }
  // This record is read from storage again, while the checks on service_ below look at what the
  // running service holds.
  const core::VaultMeta record = runUntilComplete(core::loadVaultRegistry()).at(0);
  EXPECT_TRUE(record.isShared);
  EXPECT_EQ(record.role, "owner");
  EXPECT_EQ(record.userId, "u1");
  EXPECT_EQ(service_->currentVault()->userId, "u1");
  EXPECT_TRUE(service_->activeVaultFile()->isShared);
  EXPECT_NE(std::vector<uint8_t>(service_->vaultKey()->view().begin(),
                                 service_->vaultKey()->view().end()),
            oldKey);
  EXPECT_EQ(hookCalls, 1);

  // The next save keeps the layout; the password still opens the vault after a restart.
  core::VaultEntry entry;
  entry.title = "Neu";
  runUntilComplete(service_->addEntry(service_->currentVaultId(), entry));
  EXPECT_EQ(fileJson()["members"]["u1"]["role"], "owner");
  // Locking and unlocking stays within one service object; restart makes a new one, which has to
  // find its way from the stored registry and file alone.
  service_->lock();
  unlock();
  EXPECT_EQ(entryTitles(), (std::vector<std::string>{"Bank", "Mail", "Shop", "Neu"}));
  restart();
  unlock();
  EXPECT_EQ(entryTitles(), (std::vector<std::string>{"Bank", "Mail", "Shop", "Neu"}));
}

TEST_F(SharedVaultConversionTest, ASharedOrLockedVaultIsRefused) {
  createVaultWithEntries({"Bank"});
  ASSERT_EQ(convert(), "no error");
  const std::string converted = fileText();
  EXPECT_EQ(convert("u2"), "VaultServiceException: Tresor ist bereits ein geteilter Tresor.");
  service_->lock();
  // The vault is now both shared and locked, and the lock is what gets reported.
  EXPECT_EQ(convert(), "VaultServiceException: Tresor ist gesperrt.");
  EXPECT_EQ(fileText(), converted);
}

TEST_F(SharedVaultConversionTest, AFailedWriteLeavesTheVaultAsItWas) {
  createVaultWithEntries({"Bank", "Mail", "Shop"});
  const std::string before = fileText();
  const std::string registryBefore = testing::readFileText(core::vaultDirectory() / "vaults.json");
  {
    // The block limits the injected ENOSPC to the conversion; the entry added further down has to
    // be saved normally.
    testing::FailingFileSystem disk(testing::FailingFileSystem::Call::write, 1, ENOSPC);
    EXPECT_TRUE(
        convert().starts_with("LocalStorageException: Fehler beim Speichern der Tresor-Datei: "));
  }
  EXPECT_EQ(fileText(), before);
  EXPECT_EQ(testing::readFileText(core::vaultDirectory() / "vaults.json"), registryBefore);
  // The service's own state has to stay personal as well, or its next save would write the shared
  // layout after all.
  EXPECT_FALSE(service_->activeVaultFile()->isShared);
  EXPECT_FALSE(service_->currentVault()->isShared);

  core::VaultEntry entry;
  entry.title = "Neu";
  runUntilComplete(service_->addEntry(service_->currentVaultId(), entry));
  EXPECT_FALSE(fileJson().contains("shared"));
  restart();
  unlock();
  EXPECT_EQ(entryTitles(), (std::vector<std::string>{"Bank", "Mail", "Shop", "Neu"}));
}

// The copy of the vault kept among the open vaults takes the new key and envelope too, so that
// no later use of that copy brings the personal vault back.
TEST_F(SharedVaultConversionTest, TheOpenCopyOfTheVaultFollowsTheConversion) {
  createVaultWithEntries({"Bank"});
  testing::FakeFirmVaultCreator firmVaults;
  runUntilComplete(service_->addVault("Zweit", false, firmVaults));
  const std::string id = service_->currentVaultId();
  // The session has to exist before the conversion, or the copy dereferenced below would not be
  // the one that had to follow it.
  ASSERT_TRUE(service_->unlockedSessions().contains(id));

  ASSERT_EQ(convert(), "no error");

  const core::UnlockedVaultSession& copy = *service_->unlockedSessions().find(id);
  EXPECT_TRUE(copy.vaultFile.isShared);
  // Equal ciphertext shows that the copy took over the newly encrypted envelope; the equal key
  // below is what opens it.
  EXPECT_EQ(copy.vaultFile.data, service_->activeVaultFile()->data);
  EXPECT_EQ(testing::bytesOf(*copy.keys.vaultKey), testing::bytesOf(*service_->vaultKey()));
}

}  // namespace
}  // namespace brimlode::sharing
