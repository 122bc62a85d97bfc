/*
 * Checks what a save writes into a vault file and what it must leave alone, for personal, legacy
 * and shared vaults. A save seals the data in memory under the vault key, or under the password
 * key for a legacy vault, puts it into the active envelope and writes that through a queue
 * belonging to the file, keeping the previous version as a backup. Changes made through
 * changeVault run in turn and are rolled back if they fail, whereas a bare saveVault leaves memory
 * as it is. The tests reopen the files with the raw key, fail chosen file system calls, and let
 * saves overlap with switches and with each other.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/crypto/vault_crypto.h"
#include "core/envelope/vault_envelope.h"
#include "core/records/exceptions.h"
#include "core/storage/vault_file_write_queue.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "platform/async/spawn.h"
#include "tests/core/support/vault_service_fixture.h"
#include "tests/core/support/vault_service_internals.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/file_text.h"
#include "tests/support/python_script.h"

namespace brimlode::core {
namespace {

using namespace std::chrono_literals;
using platform::SecretBytes;
using platform::Task;
using testing::kMasterPassword;
using testing::runUntilComplete;

VaultData dataWithEntry(const std::string& title, const std::string& password = "pw") {
  VaultData data;
  VaultEntry entry;
  entry.title = title;
  entry.password = password;
  data.entries.push_back(entry);
  return data;
}

// The key must be the one that sealed the payload: the vault key where the file has a wrapped key
// or members, and the password key itself for a legacy file. Decrypting directly leaves the
// service out of the check.
VaultData openWithKey(const VaultFile& file, const SecretBytes& key) {
  return VaultData::fromJsonText(
      decryptVaultText(file.data, file.encryption.iv, file.encryption.tag, key));
}

class VaultSavingTest : public testing::VaultServiceTest {
 protected:
  // The result is dereferenced without a test, so the file has to exist when this is called.
  VaultFile fileOnDisk(const std::filesystem::path& path = defaultVaultFilePath()) {
    return *runUntilComplete(readVaultFile(path));
  }

  // Makes a hand-built envelope the active vault, as an unlock would.
  void activate(VaultFile file, std::optional<SecretBytes> vaultKey,
                std::optional<VaultKdfConfig> kdf) {
    internals().activateSession(
        UnlockedVaultSession{dataWithEntry("Bank"), std::move(file),
                             VaultKeys{passwordKey_.copy(), std::move(vaultKey), std::move(kdf)},
                             defaultVaultFilePath().string()});
  }

  // Other exception types are not caught here, so a refusal of the wrong kind fails the test
  // instead of passing as the expected one.
  static void expectSaveRefused(VaultService& service, const std::string& message) {
    try {
      runUntilComplete(VaultServiceInternals(service).saveVault());
      FAIL() << "expected " << message;
    } catch (const VaultServiceException& error) {
      EXPECT_EQ(error.message(), message);
    }
  }

  // Random keys are enough, as activate hands them over directly and no password has to be derived
  // into them. SecretBytes is copied explicitly, so the fixture keeps its own keys for opening the
  // file later.
  SecretBytes passwordKey_ = secureRandomBytes32();
  SecretBytes vaultKey_ = secureRandomBytes32();
  VaultKdfConfig kdf_ = testing::cheapKdfConfig();
  int hookCalls_ = 0;
};

TEST_F(VaultSavingTest, PersonalSaveChangesOnlyThePayloadAndTheSyncBlock) {
  createVault();
  service_->setAfterChangeHook([this] { ++hookCalls_; });
  const VaultFile before = fileOnDisk();
  // The modification time counts milliseconds, so moving the clock by 1500 ms must raise it by
  // exactly 1500 in the saved file.
  clock_.advanceBy(1500ms);
  internals().vaultData()->entries = dataWithEntry("Bank").entries;
  save();

  VaultFile after = fileOnDisk();
  EXPECT_EQ(after.version, 1);
  EXPECT_FALSE(after.isShared);
  EXPECT_EQ(after.kdf, before.kdf);
  EXPECT_EQ(after.wrappedVaultKey, before.wrappedVaultKey);
  EXPECT_EQ(after.wrappingIv, before.wrappingIv);
  EXPECT_EQ(after.wrappingTag, before.wrappingTag);
  // A fresh IV is required for each seal: using one twice under the same key would break the
  // encryption.
  EXPECT_NE(after.encryption.iv, before.encryption.iv);
  EXPECT_NE(after.data, before.data);
  EXPECT_EQ(after.sync.lastModified, before.sync.lastModified + 1500);
  EXPECT_EQ(after.sync.deviceId, service_->deviceId());
  EXPECT_EQ(openWithKey(after, *service_->vaultKey()).entries.at(0).title, "Bank");
  // The envelope in memory, the parsed file and the raw text on disk must agree to the byte,
  // because the next save starts from the envelope in memory.
  EXPECT_EQ(after.toJsonText(), service_->activeVaultFile()->toJsonText());
  EXPECT_EQ(after.toJsonText(), testing::readFileText(defaultVaultFilePath()));
  EXPECT_EQ(hookCalls_, 1);
  EXPECT_EQ(autofill_.updates.size(), 2u);  // unlock, then the save
  EXPECT_EQ(autofill_.updates.back().at(0).title, "Bank");

  save();  // unchanged data: a new seal of the same text
  VaultFile again = fileOnDisk();
  // The checksum stays the same although the IV is new, so it depends on the plain text and can
  // tell whether the contents really changed.
  EXPECT_EQ(again.sync.checksum, after.sync.checksum);
  EXPECT_NE(again.encryption.iv, after.encryption.iv);
  // The backup holds the version before the latest save, here the one read into after.
  EXPECT_EQ(fileOnDisk(defaultVaultFilePath().string() + ".backup").toJsonText(),
            after.toJsonText());
}

TEST_F(VaultSavingTest, ASaveOnAFailingDiskFailsAndKeepsTheChangeForTheNextSave) {
  using Call = testing::FailingFileSystem::Call;
  createVault();
  service_->setAfterChangeHook([this] { ++hookCalls_; });
  const std::string path = defaultVaultFilePath().string();
  const std::string backup = path + ".backup";
  // Each row fails the nth use of one file system call. For rename that is the second, since the
  // first puts the backup into place; the other calls fail at their first use.
  struct Case {
    Call call;
    int nth;  // the backup is linked and renamed into place before the vault file is written
    int error;
    std::string operation;
  };
  for (const Case& row : {
           Case{Call::write, 1, ENOSPC, "Cannot write file"},
           Case{Call::syncFile, 1, EIO, "Cannot flush file"},
           Case{Call::rename, 2, EACCES, "Cannot rename file"},
           Case{Call::syncDirectory, 1, EIO, "Cannot flush directory"},
       }) {
    SCOPED_TRACE(row.operation);
    // Every row starts by saving "Vorher", because the row before it ended with "Nachher" on disk
    // and the two could not be told apart otherwise.
    internals().vaultData()->entries = dataWithEntry("Vorher").entries;
    save();
    const std::string before = testing::readFileText(path);
    const int hookCallsBefore = hookCalls_;
    internals().vaultData()->entries = dataWithEntry("Nachher").entries;
    {
      testing::FailingFileSystem disk(row.call, row.nth, row.error);
      try {
        runUntilComplete(internals().saveVault());
        // ADD_FAILURE records the problem and goes on, where FAIL would leave the whole test and
        // skip the remaining rows.
        ADD_FAILURE() << "no failure";
      } catch (const LocalStorageException& error) {
        EXPECT_TRUE(error.message().starts_with(
            "Fehler beim Speichern der Tresor-Datei: FileSystemException: " + row.operation))
            << error.message();
      }
    }
    EXPECT_EQ(hookCalls_, hookCallsBefore);
    // The backup is finished before any of these errors occurs, so it holds the last good version
    // in each row, even when the new file has already taken its place.
    EXPECT_EQ(testing::readFileText(backup), before);
    // Only a failed flush of the folder comes after the new file has taken the old one's place.
    if (row.call == Call::syncDirectory) {
      EXPECT_EQ(openWithKey(fileOnDisk(), *service_->vaultKey()).entries.at(0).title, "Nachher");
    } else {
      EXPECT_EQ(testing::readFileText(path), before);
      EXPECT_EQ(openWithKey(fileOnDisk(), *service_->vaultKey()).entries.at(0).title, "Vorher");
    }

    // The data is not set again before this save. That it writes "Nachher" shows that the failed
    // save left the change in memory, and the hook now runs once for the save that succeeded.
    save();
    EXPECT_EQ(openWithKey(fileOnDisk(), *service_->vaultKey()).entries.at(0).title, "Nachher");
    EXPECT_EQ(hookCalls_, hookCallsBefore + 1);
  }
}

TEST_F(VaultSavingTest, ALegacyVaultStaysLegacy) {
  // The payload is sealed with the password key itself and there is no vault key. A save must not
  // move such a vault to the wrapped layout on its own.
  VaultFile legacy = sealVaultData(VaultData{}, passwordKey_, "altes-geraet");
  legacy.kdf = kdf_;
  activate(std::move(legacy), std::nullopt, kdf_);
  save();

  VaultFile saved = fileOnDisk();
  EXPECT_EQ(saved.version, 1);
  EXPECT_FALSE(saved.hasWrappedKey());
  EXPECT_EQ(saved.kdf, kdf_);
  EXPECT_EQ(openWithKey(saved, passwordKey_).entries.at(0).title, "Bank");
}

TEST_F(VaultSavingTest, ASharedVaultKeepsEveryMemberSlotAndWritesNoKdf) {
  VaultFile shared = sealVaultData(VaultData{}, vaultKey_, "anderes-geraet");
  shared.version = 2;
  shared.isShared = true;
  VaultMember owner;
  owner.email = "eigentuemer@example.org";
  owner.role = VaultMemberRole::owner;
  // The member slots are only carried along and compared, never unwrapped, since activate passes
  // the vault key in directly.
  owner.wrappedVaultKey = "d3JhcHBlZA==";
  owner.wrappingIv = "aXY=";
  owner.wrappingTag = "dGFn";
  owner.kdf = kdf_;
  VaultMember viewer = owner;
  viewer.email = "leser@example.org";
  viewer.role = VaultMemberRole::viewer;
  shared.members.emplace();
  shared.members->emplace("u1", VaultMember(owner));
  shared.members->emplace("u2", std::move(viewer));
  // The copy is taken before the envelope is moved away in the next statement.
  const VaultMembers members = *shared.members;
  activate(std::move(shared), vaultKey_.copy(), kdf_);
  save();

  VaultFile saved = fileOnDisk();
  EXPECT_EQ(saved.version, 2);
  EXPECT_TRUE(saved.isShared);
  EXPECT_EQ(saved.members, members);
  // The session does hold KDF parameters, but in a shared vault they belong to the member slots.
  // The raw JSON is checked as well, because a null "kdf" field could look the same as a missing
  // one after parsing.
  EXPECT_FALSE(saved.kdf);
  EXPECT_FALSE(
      nlohmann::json::parse(testing::readFileText(defaultVaultFilePath())).contains("kdf"));
  EXPECT_EQ(openWithKey(saved, vaultKey_).entries.at(0).title, "Bank");
}

TEST_F(VaultSavingTest, TheRecoveryBlockSurvivesEverySave) {
  VaultFile personal = sealVaultData(VaultData{}, vaultKey_, "x");
  personal.kdf = kdf_;
  CipherResult wrapped = wrapVaultKey(vaultKey_, passwordKey_);
  personal.setWrappedKey(wrapped);
  // The recovery block wraps the same vault key under a second key that is not kept. The test
  // compares the block and does not open it.
  CipherResult recovery = wrapVaultKey(vaultKey_, secureRandomBytes32());
  personal.recoveryEnabled = true;
  personal.recoveryWrappedVaultKey = recovery.ciphertext;
  personal.recoveryIv = recovery.iv;
  personal.recoveryTag = recovery.tag;
  personal.recoveryKdf = testing::cheapKdfConfig();
  const VaultFile original = personal;
  activate(std::move(personal), vaultKey_.copy(), kdf_);

  // Each save builds on the envelope the previous one left behind, so a field lost on the way into
  // memory would be missing from the file only after the second round.
  for (int round = 0; round < 3; ++round) save();
  VaultFile saved = fileOnDisk();
  EXPECT_TRUE(saved.hasCompleteRecovery());
  EXPECT_EQ(saved.recoveryWrappedVaultKey, original.recoveryWrappedVaultKey);
  EXPECT_EQ(saved.recoveryIv, original.recoveryIv);
  EXPECT_EQ(saved.recoveryTag, original.recoveryTag);
  EXPECT_EQ(saved.recoveryKdf, original.recoveryKdf);
  EXPECT_TRUE(service_->isRecoveryEnabled());
}

TEST_F(VaultSavingTest, SavingWithoutTheNeededKeysWritesNothing) {
  expectSaveRefused(*service_, "Tresor kann nicht gespeichert werden: Nicht entsperrt.");
  VaultFile legacy = sealVaultData(VaultData{}, passwordKey_, "x");
  // This legacy session has a password key but no KDF parameters. A file written without them
  // could not be opened by password again, so the save refuses before touching the disk.
  activate(std::move(legacy), std::nullopt, std::nullopt);
  expectSaveRefused(*service_, "Tresor kann nicht gespeichert werden: Keine KDF-Konfiguration.");
  EXPECT_FALSE(vaultFileExists(defaultVaultFilePath()));
}

TEST_F(VaultSavingTest, TheSessionOfTheActiveVaultFollowsTheSave) {
  // The registry is written before initialize so that the service loads the record and the active
  // vault has the id "default", the id under which the session is stored below.
  runUntilComplete(writeVaultRegistry(
      vaultDirectory(), {VaultMeta{.id = "default", .name = "Standard", .isDefault = true}}));
  runUntilComplete(service_->initialize());
  createVault();
  // The stored session is wrong on purpose in its data and its path, so the checks below pass only
  // if the save replaces it.
  internals().unlockedSessions().put("default",
                                     UnlockedVaultSession{VaultData{}, *service_->activeVaultFile(),
                                                          service_->keys()->copy(), "alt"});
  internals().vaultData()->entries = dataWithEntry("Neu").entries;
  save();
  const UnlockedVaultSession* session = service_->unlockedSessions().find("default");
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->vaultData.entries.at(0).title, "Neu");
  EXPECT_EQ(session->vaultFile.toJsonText(), service_->activeVaultFile()->toJsonText());
  EXPECT_EQ(session->path, defaultVaultFilePath().string());
}

TEST_F(VaultSavingTest, ASavedVaultOpensWithAnIndependentImplementation) {
  // Umlauts, typographic quotes and an emoji take several bytes in UTF-8. Both sides must turn the
  // password into the same bytes, or the derived keys would differ and the file would not open.
  const std::string password = "Grüße — „Tresor“ 🔐";
  createVault(password);
  internals().vaultData()->entries = dataWithEntry("Bank", "Pässwört …").entries;
  save();

  // The script gets the file text and the password but no key, so it has to derive the password
  // key and unwrap the vault key itself.
  nlohmann::json answer = nlohmann::json::parse(testing::runDebianPython(
      BRIMLODE_SOURCE_DIR "/tests/core/support/open_vault_file.py",
      nlohmann::json{{"file", testing::readFileText(defaultVaultFilePath())},
                     {"password", password}}
          .dump()));
  EXPECT_EQ(answer["layout"], "wrapped");
  EXPECT_TRUE(answer["checksumMatches"].get<bool>());
  VaultData opened = VaultData::fromJsonText(answer["payload"].get<std::string>());
  ASSERT_EQ(opened.entries.size(), 1u);
  EXPECT_EQ(opened.entries[0].title, "Bank");
  EXPECT_EQ(opened.entries[0].password, "Pässwört …");
  EXPECT_EQ(opened.entries[0].id, service_->vaultData()->entries[0].id);
}

// Shared between the test and the spawned coroutine, so it stays valid whichever of them ends
// first.
struct Outcome {
  bool done = false;
  std::string error;
};

// The task and the pointer are taken by value and so live in the coroutine's frame after the
// caller has moved on. The flag is set last, after any error text, so whoever waits for it can
// read both.
Task<void> awaitInto(Task<void> task, std::shared_ptr<Outcome> outcome) {
  try {
    co_await task;
  } catch (const VaultServiceException& error) {
    outcome->error = error.message();
  }
  outcome->done = true;
}

TEST_F(VaultSavingTest, QueuedChangesRunOneAtATimeInOrderAndAFailureStaysWithItsCaller) {
  createVault();
  int notified = 0;
  platform::Subscription subscription = service_->addListener([&notified] { ++notified; });
  const int64_t revisionBefore = service_->revision();
  std::vector<std::string> log;
  std::vector<std::shared_ptr<Outcome>> outcomes;
  for (auto [name, fails] : {std::pair{"a", false}, {"b", true}, {"c", false}}) {
    auto outcome = std::make_shared<Outcome>();
    outcomes.push_back(outcome);
    // Each change sees what the file holds: the change before it was saved first.
    Task<void> queued = service_->changeVault([&, name, fails](VaultData& data) {
      VaultFile file = VaultFile::fromJsonText(testing::readFileText(defaultVaultFilePath()));
      const size_t onDisk = openWithKey(file, *service_->vaultKey()).entries.size();
      log.push_back(std::string(name) + " " + std::to_string(data.entries.size()) + "/" +
                    std::to_string(onDisk));
      data.entries.push_back(dataWithEntry(name).entries.at(0));
      if (fails) throw VaultServiceException(std::string("Änderung ") + name + " fehlgeschlagen");
    });
    platform::spawn(awaitInto(std::move(queued), outcome));
  }
  EXPECT_TRUE(service_->pendingMutation());
  // Waiting for the third outcome is enough, as the changes run in order and the first two are
  // finished by then.
  testing::iterateMainContextUntil(&outcomes[2]->done);

  // Each line gives the entries in memory and those on disk. Change "a" finds 0/0 and saves one
  // entry, so "b" finds 1/1. It adds an entry and then throws; "c" finding 1/1 and not 2/1 shows
  // that this entry was taken out again.
  EXPECT_EQ(log, (std::vector<std::string>{"a 0/0", "b 1/1", "c 1/1"}));
  EXPECT_TRUE(outcomes[0]->done && outcomes[0]->error.empty());
  EXPECT_EQ(outcomes[1]->error, "Änderung b fehlgeschlagen");
  EXPECT_TRUE(outcomes[2]->error.empty());
  EXPECT_FALSE(service_->pendingMutation());
  std::vector<std::string> titles;
  for (const VaultEntry& entry : openWithKey(fileOnDisk(), *service_->vaultKey()).entries) {
    titles.push_back(entry.title);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(service_->vaultData()->entries.size(), 2u);
  // Listeners and the revision count successful changes, which are "a" and "c"; the failed one
  // adds to neither.
  EXPECT_EQ(notified, 2);
  EXPECT_EQ(service_->revision(), revisionBefore + 2);
}

TEST_F(VaultSavingTest, AChangeThatCannotBeSavedIsTakenBackFromMemory) {
  createVault();
  runUntilComplete(service_->changeVault(
      [](VaultData& data) { data.entries = dataWithEntry("Vorher").entries; }));
  const std::string onDisk = testing::readFileText(defaultVaultFilePath());
  const std::string envelope = service_->activeVaultFile()->toJsonText();
  const int64_t revision = service_->revision();
  {
    // The error comes after the change has been applied in memory, so data, envelope and revision
    // all have to return to the state noted above. A failed saveVault called directly does not
    // undo the data.
    testing::FailingFileSystem disk(testing::FailingFileSystem::Call::rename, 1, EACCES);
    EXPECT_THROW(runUntilComplete(service_->changeVault(
                     [](VaultData& data) { data.entries = dataWithEntry("Nachher").entries; })),
                 LocalStorageException);
  }
  EXPECT_EQ(service_->vaultData()->entries.at(0).title, "Vorher");
  EXPECT_EQ(service_->activeVaultFile()->toJsonText(), envelope);
  EXPECT_EQ(testing::readFileText(defaultVaultFilePath()), onDisk);
  EXPECT_EQ(service_->revision(), revision);

  service_->lock();
  try {
    // With the vault locked, the function passed in must not run at all, as there is no data to
    // give it.
    runUntilComplete(service_->changeVault([](VaultData&) { FAIL() << "applied while locked"; }));
    ADD_FAILURE() << "no failure";
  } catch (const VaultServiceException& error) {
    EXPECT_EQ(error.message(), "Tresor ist gesperrt.");
  }
}

// The flag is set only after the save has returned; if the save throws, it stays false.
Task<void> saveAndMark(VaultService& service, std::shared_ptr<bool> done) {
  co_await VaultServiceInternals(service).saveVault();
  *done = true;
}

TEST_F(VaultSavingTest, AVaultActivatedDuringTheWriteKeepsItsOwnSession) {
  const VaultMeta other{.id = "zweiter", .name = "Zweiter"};
  runUntilComplete(writeVaultRegistry(
      vaultDirectory(),
      {VaultMeta{.id = "default", .name = "Standard", .isDefault = true}, other}));
  runUntilComplete(service_->initialize());
  createVault();
  const std::string otherPath = vaultFilePath(other.id).string();
  VaultFile otherFile = sealVaultData(dataWithEntry("Anderer"), passwordKey_, "x");
  const std::string otherJson = otherFile.toJsonText();
  // A new session is built on every call, because putting one into the store gives it away and the
  // test needs it twice.
  auto session = [&] {
    return UnlockedVaultSession{dataWithEntry("Anderer"), otherFile,
                                VaultKeys{passwordKey_.copy(), std::nullopt, kdf_}, otherPath};
  };
  internals().unlockedSessions().put(other.id, session());

  auto saved = std::make_shared<bool>(false);
  platform::spawn(saveAndMark(*service_, saved));  // waits for its write
  // The save of "default" is still waiting for its write when the active vault changes. The switch
  // takes the other vault's session out of the store, which is why it is put back in the next
  // step.
  runUntilComplete(service_->switchVault(other));
  internals().unlockedSessions().put(other.id, session());  // kept open, as adding a vault does
  testing::iterateMainContextUntil(saved.get());

  // When the save resumes, the active vault is no longer the one it started with. If it updated
  // the session by the id active now, the other vault would receive the contents and path of
  // "default".
  const UnlockedVaultSession* kept = service_->unlockedSessions().find(other.id);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->path, otherPath);
  EXPECT_EQ(kept->vaultFile.toJsonText(), otherJson);
  EXPECT_EQ(kept->vaultData.entries.at(0).title, "Anderer");
}

TEST_F(VaultSavingTest, TwoSavesAtOnceWriteTheFileOneAfterTheOther) {
  createVault();
  auto first = std::make_shared<bool>(false);
  auto second = std::make_shared<bool>(false);
  // The first save seals "Erster" as it starts, so replacing the entries right after spawning it
  // does not alter what it writes.
  internals().vaultData()->entries = dataWithEntry("Erster").entries;
  platform::spawn(saveAndMark(*service_, first));
  internals().vaultData()->entries = dataWithEntry("Zweiter").entries;
  platform::spawn(saveAndMark(*service_, second));
  testing::iterateMainContextUntil(second.get());
  ASSERT_TRUE(*first);

  EXPECT_EQ(openWithKey(fileOnDisk(), *service_->vaultKey()).entries.at(0).title, "Zweiter");
  // The second write turned the first one's result into the backup. Finding "Erster" there shows
  // that both writes ran completely and in order, and that neither was skipped or mixed with the
  // other.
  EXPECT_EQ(
      openWithKey(fileOnDisk(defaultVaultFilePath().string() + ".backup"), *service_->vaultKey())
          .entries.at(0)
          .title,
      "Erster");
  EXPECT_FALSE(std::filesystem::exists(defaultVaultFilePath().string() + ".tmp"));
  // The path with an extra "." names the same file. Comparing addresses shows that both spellings
  // lead to one queue; with two queues, writes to the same file could overlap.
  const std::string respelled = (vaultDirectory() / "." / "default.brimlode").string();
  EXPECT_EQ(&vaultFileWriteQueue(respelled), &vaultFileWriteQueue(defaultVaultFilePath().string()));
}

}  // namespace
}  // namespace brimlode::core
