/*
 * Drives a vault service through adding, switching, renaming and deleting vaults and checks the
 * result in three places: the service's state, the registry, and the vault files reopened with a
 * password. Leaving an unlocked vault keeps its session in a background store, and switching back
 * takes it out again, so a vault there opens without its password. The tests turn on which
 * password belongs to which vault, as a new vault takes over the password key and KDF parameters
 * of the active one. Some tests put sessions into that store or take them out by hand to reach a
 * state directly. Refused or failing calls are followed by checks that nothing has changed.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "core/records/exceptions.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/core/support/vault_service_internals.h"
#include "tests/support/failing_file_system.h"

namespace brimlode::core {
namespace {

namespace fs = std::filesystem;
using platform::SecretBytes;
using testing::failureOf;
using testing::kFirstPassword;
using testing::kSecondPassword;
using testing::openVaultFileWith;
using testing::runUntilComplete;

class VaultServiceManagementTest : public testing::VaultManagementTest {
 protected:
  void switchTo(const VaultMeta& target) { runUntilComplete(service().switchVault(target)); }
  // A preference that was never written reads as an empty string here, so comparing it with a real
  // id fails instead of throwing.
  std::string lastActivePreference() {
    return preferences_.getString("brimlode_last_active_vault_id").value_or("");
  }
};

TEST_F(VaultServiceManagementTest, ThreeVaultsWithTwoPasswordsAreAddedSwitchedRenamedAndDeleted) {
  createFirstVault();
  // A personal vault added while the first is unlocked opens with the same password and stays
  // open in the background; the first stays active.
  VaultMeta work = addPersonalVault("  Arbeit ");
  // The blanks around the name are cut off before it is stored; the rename to " Privat neu "
  // further down is trimmed in the same way.
  EXPECT_EQ(work.name, "Arbeit");
  EXPECT_EQ(service().currentVault()->id, "default");
  EXPECT_EQ(service().state(), VaultState::unlocked);
  EXPECT_TRUE(service().isVaultUnlocked(work.id));
  EXPECT_EQ(openVaultFileWith(vaultFilePath(work.id), kFirstPassword).categories,
            VaultData{}.categories);
  VaultFile workFile = runUntilComplete(readVaultFile(vaultFilePath(work.id))).value();
  // Equal parameters matter because the new vault is sealed under the password key already in
  // memory. With other KDF parameters, the same password would derive a different key and the file
  // would not open after a restart.
  EXPECT_EQ(workFile.kdf, service().keys()->kdf);
  EXPECT_EQ(workFile.sync.deviceId, service().deviceId());
  EXPECT_EQ(vaultNames(), (std::vector<std::string>{"Standard", "Arbeit"}));

  // A third vault with another password arrives in the registry; renaming reloads it.
  VaultMeta own;
  // The returned session holds this vault's keys. It is kept aside for now, so that the service
  // first meets the vault without an open session.
  UnlockedVaultSession ownSession = addVaultWithOwnPassword("Privat", kSecondPassword, own);
  runUntilComplete(service().renameVault(own.id, " Privat neu "));
  EXPECT_EQ(vaultNames(), (std::vector<std::string>{"Standard", "Arbeit", "Privat neu"}));
  // The record is read again because the one filled in above still carries the name from before
  // the rename. Index 2 is the third vault, in the order of the names just checked.
  own = service().vaults()[2];

  // Not open in the background: switching to it leaves it locked.
  switchTo(own);
  EXPECT_EQ(service().state(), VaultState::locked);
  EXPECT_EQ(service().currentVault()->id, own.id);
  EXPECT_EQ(service().activeVaultPath(), vaultFilePath(own.id).string());
  // One check covers three values: if the password key, the vault key or the data of the vault
  // just left were still set, the expression would be true. A locked vault must not expose what
  // belonged to the previous one.
  EXPECT_FALSE(service().passwordKey() || service().vaultKey() || service().vaultData());
  EXPECT_EQ(lastActivePreference(), own.id);
  EXPECT_TRUE(service().isVaultUnlocked("default"));

  // Open in the background: switching unlocks at once, without a password.
  switchTo(work);
  EXPECT_EQ(service().state(), VaultState::unlocked);
  EXPECT_TRUE(service().autoLockTimerRunning());
  // An active vault's session has moved out of the background store, so there is one place that
  // holds its data and keys while it is open.
  EXPECT_FALSE(service().unlockedSessions().contains(work.id));
  EXPECT_EQ(lastActivePreference(), work.id);

  // Once the second password has opened the third vault, a vault added from there belongs to
  // that password and not to the first.
  VaultServiceInternals(service()).unlockedSessions().put(own.id, std::move(ownSession));
  switchTo(own);
  ASSERT_EQ(service().state(), VaultState::unlocked);
  VaultMeta family = addPersonalVault("Familie");
  EXPECT_NO_THROW(openVaultFileWith(vaultFilePath(family.id), kSecondPassword));
  EXPECT_THROW(openVaultFileWith(vaultFilePath(family.id), kFirstPassword), VaultCryptoException);
  EXPECT_EQ(runUntilComplete(readVaultFile(vaultFilePath(family.id)))->kdf, service().keys()->kdf);

  // The active vault cannot be deleted; another one goes with its file and its open session.
  EXPECT_EQ(failureOf(service().deleteVault(own.id)),
            "VaultServiceException: Aktiver Tresor kann nicht gelöscht werden. Bitte zuerst "
            "wechseln.");
  // The work vault was unlocked when the switch to the third vault left it, so at this point it
  // has a file, a registry record and a background session, and deleting has to remove all three.
  runUntilComplete(service().deleteVault(work.id));
  EXPECT_FALSE(fs::exists(vaultFilePath(work.id)));
  EXPECT_FALSE(service().unlockedSessions().contains(work.id));
  EXPECT_EQ(vaultNames(), (std::vector<std::string>{"Standard", "Privat neu", "Familie"}));

  // Renaming the active vault renames the current record too.
  runUntilComplete(service().renameVault(own.id, "Zuhause"));
  EXPECT_EQ(service().currentVault()->name, "Zuhause");

  // Back to the first vault, which was kept open when it was left.
  switchTo(service().vaults()[0]);
  EXPECT_EQ(service().state(), VaultState::unlocked);
  EXPECT_EQ(service().currentVault()->id, "default");
  EXPECT_TRUE(service().isVaultUnlocked(own.id));
  EXPECT_TRUE(service().isVaultUnlocked(family.id));
}

TEST_F(VaultServiceManagementTest, AfterARestartOnePasswordOpensItsVaultsAndTheOtherStaysLocked) {
  createFirstVault();
  VaultMeta work = addPersonalVault("Arbeit");
  VaultMeta own;
  addVaultWithOwnPassword("Privat", kSecondPassword, own);
  restartService();
  runUntilComplete(service().initialize());
  ASSERT_EQ(service().currentVault()->id, "default");

  // This returns as soon as the current vault is open. The remaining registered vaults are tried
  // with the same password afterwards.
  runUntilComplete(service().unlockWithPassword(SecretBytes::fromText(kFirstPassword)));
  // The switch comes while the other vaults are still being opened in the background; it waits
  // for that and finds the vault of the same password open.
  runUntilComplete(service().switchVault(work));
  EXPECT_EQ(service().state(), VaultState::unlocked);
  EXPECT_EQ(service().currentVault()->id, work.id);
  EXPECT_TRUE(service().isVaultUnlocked("default"));
  // The first password was tried on this vault too and did not fit. That failure is kept for the
  // vault and shows up as the error message once the user switches to it.
  EXPECT_FALSE(service().isVaultUnlocked(own.id));

  runUntilComplete(service().switchVault(own));
  EXPECT_EQ(service().state(), VaultState::locked);
  ASSERT_TRUE(service().errorMessage());
  // A search with rfind from position 0 can match only at the start, so this tests the prefix and
  // leaves the reason after it open.
  EXPECT_EQ(service().errorMessage()->rfind("Hintergrund-Unlock: ", 0), 0u);

  // Its own password opens it; a vault added there belongs to that password.
  runUntilComplete(service().unlockWithPassword(SecretBytes::fromText(kSecondPassword)));
  ASSERT_EQ(service().currentVault()->id, own.id);
  VaultMeta family = addPersonalVault("Familie");
  EXPECT_NO_THROW(openVaultFileWith(vaultFilePath(family.id), kSecondPassword));
  EXPECT_EQ(vaultNames(), (std::vector<std::string>{"Standard", "Arbeit", "Privat", "Familie"}));
}

// No further vault has been added, so the registry has no record of the first one yet. The refusal
// therefore has to come from comparing with the active vault, not from a registry lookup.
TEST_F(VaultServiceManagementTest, TheFirstVaultCannotBeDeletedBeforeTheRegistryKnowsIt) {
  createFirstVault();
  EXPECT_EQ(failureOf(service().deleteVault("default")),
            "VaultServiceException: Aktiver Tresor kann nicht gelöscht werden. Bitte zuerst "
            "wechseln.");
  EXPECT_TRUE(vaultFileExists(defaultVaultFilePath()));
}

// No vault is created here, so nothing is unlocked. Both kinds must be refused before the firm
// vault code is called or the registry is written, which the two last checks confirm.
TEST_F(VaultServiceManagementTest, AddingNeedsAnUnlockedVault) {
  EXPECT_EQ(failureOf(service().addVault("Arbeit", false, firmVaults_)),
            "VaultServiceException: Nicht entsperrt. Bitte zuerst Tresor öffnen.");
  EXPECT_EQ(failureOf(service().addVault("Firma", true, firmVaults_)),
            "VaultServiceException: Nicht entsperrt. Bitte zuerst Tresor öffnen.");
  EXPECT_TRUE(firmVaults_.created.empty());
  EXPECT_TRUE(runUntilComplete(loadVaultRegistry()).empty());
}

// The service hands the name to the firm vault code and adds no record for the result itself. The
// registry still grows to one entry, because adding a vault registers the first one.
TEST_F(VaultServiceManagementTest, AFirmVaultIsCreatedByTheFirmVaultCode) {
  createFirstVault();
  VaultMeta firm = runUntilComplete(service().addVault("Firma", true, firmVaults_));
  EXPECT_TRUE(firm.isFirmVault);
  EXPECT_EQ(firmVaults_.created, (std::vector<std::string>{"Firma"}));
  EXPECT_EQ(runUntilComplete(loadVaultRegistry()).size(), 1u);  // only the first vault
}

TEST_F(VaultServiceManagementTest, AFailedWriteLeavesRegistryDirectoryAndServiceAsTheyWere) {
  createFirstVault();
  addPersonalVault("Arbeit");
  // Ids come from the clock in milliseconds, so moving it by one second gives the next vault an id
  // different from that of "Arbeit", and one that can be written down in advance.
  clock_.advanceBy(std::chrono::seconds(1));
  std::string nextId = "loyw3vu0";  // 1'700'000'001'000 ms in base 36
  auto before = testing::folderContents(vaultDirectory());
  size_t sessionsBefore = service().unlockedSessions().size();

  std::string failure;
  {
    // The registry takes the record; the new vault's file cannot be flushed.
    testing::FailingFileSystem disk(testing::FailingFileSystem::Call::syncFile, 2, EIO);
    failure = failureOf(service().addVault("Kaputt", false, firmVaults_));
  }
  EXPECT_EQ(failure.rfind("LocalStorageException: Fehler beim Speichern der Tresor-Datei: ", 0), 0u)
      << failure;
  EXPECT_EQ(testing::folderContents(vaultDirectory()), before);
  EXPECT_EQ(vaultNames(), (std::vector<std::string>{"Standard", "Arbeit"}));
  EXPECT_FALSE(service().unlockedSessions().contains(nextId));
  EXPECT_EQ(service().unlockedSessions().size(), sessionsBefore);
  EXPECT_EQ(service().state(), VaultState::unlocked);
  EXPECT_EQ(service().currentVault()->id, "default");

  // On a sound disk the same name is added under the same id.
  EXPECT_EQ(addPersonalVault("Kaputt").id, nextId);
}

TEST_F(VaultServiceManagementTest, AVaultOpenWithoutKdfParametersAddsNothing) {
  createFirstVault();
  VaultMeta legacy;
  UnlockedVaultSession session = addVaultWithOwnPassword("Alt", kSecondPassword, legacy);
  // Removing the parameters from the session imitates a vault that was opened without them. Its
  // keys still work, but no new vault could record how to derive its key from the password.
  session.keys.kdf.reset();
  VaultServiceInternals(service()).unlockedSessions().put(legacy.id, std::move(session));
  runUntilComplete(service().switchVault(legacy));
  ASSERT_EQ(service().state(), VaultState::unlocked);
  ASSERT_FALSE(service().kdfInUse());
  auto before = testing::folderContents(vaultDirectory());

  EXPECT_EQ(failureOf(service().addVault("Neu", false, firmVaults_)),
            "VaultServiceException: Neuer Tresor nicht möglich: Keine KDF-Konfiguration aktiv. "
            "Bitte Tresor erneut entsperren.");
  EXPECT_EQ(testing::folderContents(vaultDirectory()), before);
  // Making the wrapped key refuses on its own as well, so a caller that goes past addVault cannot
  // get a key without KDF parameters.
  EXPECT_THROW(VaultServiceInternals(service()).newWrappedVaultKey(), VaultServiceException);
}

TEST_F(VaultServiceManagementTest, SwitchingToAMissingFileOrAFailedBackgroundUnlock) {
  createFirstVault();
  VaultMeta work = addPersonalVault("Arbeit");
  VaultMeta gone = addPersonalVault("Weg");
  // Taking the session out and dropping it makes the switch go to the file instead of finding the
  // vault open. The file is then removed while the registry keeps its record.
  VaultServiceInternals(service()).unlockedSessions().take(gone.id);
  fs::remove(vaultFilePath(gone.id));
  VaultServiceInternals(service()).unlockedSessions().take(work.id);
  VaultServiceInternals(service()).backgroundUnlockErrors()[work.id] = "Falsches Passwort";

  runUntilComplete(service().switchVault(gone));
  // A missing file counts as a vault not yet set up rather than a locked one, and it is no error.
  EXPECT_EQ(service().state(), VaultState::uninitialized);
  EXPECT_FALSE(service().errorMessage());

  runUntilComplete(service().switchVault(work));
  EXPECT_EQ(service().state(), VaultState::locked);
  // The stored reason is shown behind a fixed prefix, which marks it as coming from the background
  // attempt and not from a password just typed.
  EXPECT_EQ(service().errorMessage(), "Hintergrund-Unlock: Falsches Passwort");
}

TEST_F(VaultServiceManagementTest, SwitchingToTheActiveVaultKeepsItUnlocked) {
  createFirstVault();
  addPersonalVault("Arbeit");
  VaultMeta first = service().vaults()[0];
  // The size is noted before the switch, since a switch to the same vault that closed the old
  // session first would leave the key missing or emptied.
  int64_t keySize = static_cast<int64_t>(service().passwordKey()->size());
  runUntilComplete(service().switchVault(first));
  EXPECT_EQ(service().state(), VaultState::unlocked);
  EXPECT_EQ(static_cast<int64_t>(service().passwordKey()->size()), keySize);
  EXPECT_FALSE(service().unlockedSessions().contains("default"));
}

TEST_F(VaultServiceManagementTest, AFailingPreferenceStoreDoesNotStopASwitch) {
  createFirstVault();
  VaultMeta work = addPersonalVault("Arbeit");
  // Preferences whose folder is a file cannot be written.
  testing::writeFileText(home_.home() / "kein-ordner", "");
  platform::Preferences broken(home_.home() / "kein-ordner" / "preferences.json");
  testing::RecordingAutofill autofill;
  // A second service over the same vault folder finds the vault through the registry. It has no
  // open sessions, so the switch ends locked, although the first service holds that vault open.
  VaultService other(
      VaultServiceDependencies{clipboard_, autofill, clock_, broken, &testing::cheapKdfConfig});
  runUntilComplete(other.initialize());
  runUntilComplete(other.switchVault(work));
  EXPECT_EQ(other.currentVault()->id, work.id);
  EXPECT_EQ(other.state(), VaultState::locked);
}

TEST_F(VaultServiceManagementTest, APasswordChangeNeverReachesAVaultSwitchedToMeanwhile) {
  createFirstVault();
  VaultMeta own;
  UnlockedVaultSession ownSession = addVaultWithOwnPassword("Privat", kSecondPassword, own);
  VaultServiceInternals(service()).unlockedSessions().put(own.id, std::move(ownSession));
  std::string ownFileBefore = testing::readFileText(vaultFilePath(own.id));
  // The task is started but not finished, which leaves it waiting in the middle of the password
  // check while the next step runs.
  std::shared_ptr<testing::RunningTask> change = testing::startTask(service().changeMasterPassword(
      SecretBytes::fromText(kFirstPassword), SecretBytes::fromText("Neues Passwort 3!")));

  // While the current password is checked, the user switches to the vault of another password.
  switchTo(own);

  // The vault switched to is unlocked, yet the change still ends with the message for a locked
  // one: the vault it began with is no longer active. Had it carried on, it would have rewrapped
  // the key of the wrong file.
  EXPECT_EQ(testing::finishTask(*change), "VaultServiceException: Tresor ist gesperrt.");
  EXPECT_EQ(testing::readFileText(vaultFilePath(own.id)), ownFileBefore);
  EXPECT_NO_THROW(openVaultFileWith(defaultVaultFilePath(), kFirstPassword));
}

TEST_F(VaultServiceManagementTest, SettingsAreSavedAndTheAutoLockFollowsThem) {
  VaultSettings settings;
  // Zero minutes means no automatic lock, so saving this value has to stop a timer that is already
  // running.
  settings.autoLockMinutes = 0;
  EXPECT_EQ(failureOf(service().updateSettings(settings)),
            "VaultServiceException: Tresor ist gesperrt.");
  createFirstVault();
  ASSERT_TRUE(service().autoLockTimerRunning());
  int notified = 0;
  platform::Subscription listening = service().addListener([&] { ++notified; });

  runUntilComplete(service().updateSettings(settings));
  EXPECT_FALSE(service().autoLockTimerRunning());
  EXPECT_GE(notified, 1);
  EXPECT_EQ(openVaultFileWith(defaultVaultFilePath(), kFirstPassword).settings.autoLockMinutes, 0);

  // Settings the file could not take are not kept either.
  settings.autoLockMinutes = 1;
  {
    // The first rename already fails, so the vault file keeps its old contents. The service must
    // return to 0 minutes too, or memory and file would disagree and the timer would run on a
    // setting that was never stored.
    testing::FailingFileSystem disk(testing::FailingFileSystem::Call::rename, 1, EACCES);
    EXPECT_THROW(runUntilComplete(service().updateSettings(settings)), LocalStorageException);
  }
  EXPECT_EQ(service().vaultData()->settings.autoLockMinutes, 0);
  EXPECT_FALSE(service().autoLockTimerRunning());

  runUntilComplete(service().updateSettings(settings));
  // One minute of auto-lock is reached exactly at 60 seconds, so the vault locks at the limit and
  // not after it.
  clock_.advanceBy(std::chrono::seconds(60));
  EXPECT_EQ(service().state(), VaultState::locked);
}

}  // namespace
}  // namespace brimlode::core
