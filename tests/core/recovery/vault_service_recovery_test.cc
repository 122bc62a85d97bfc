/*
 * Runs the recovery-code and password operations of VaultService on vault files on disk. A test
 * drives the service's task to its end on the main loop, then opens the files again by path with a
 * password or code, so that the disk is judged apart from what the service holds in memory. Where
 * an operation must fail, file texts taken before and after are compared. The tests on overlapping
 * work start a task without waiting for it and hold the write queue of a file, or use a hook, to
 * fix the order of events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/records/exceptions.h"
#include "core/recovery/recovery_code.h"
#include "core/storage/vault_file_write_queue.h"
#include "core/storage/vault_storage.h"
#include "tests/core/support/recovery_test_vaults.h"
#include "tests/core/support/task_failure.h"
#include "tests/core/support/vault_service_internals.h"
#include "tests/support/main_loop.h"
#include "tests/support/poll_until.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::core {
namespace {

using platform::SecretBytes;
using testing::fileText;
using testing::kNewPassword;
using testing::kOtherPassword;
using testing::kPassword;
using testing::openWithPassword;
using testing::openWithRecoveryCode;
using testing::readEnvelope;
using testing::runUntilComplete;
using testing::secret;
using testing::textOf;

// Only VaultServiceException is caught here; any other exception leaves the helper and fails the
// test. The operation has to run its task to the end itself, as the error is expected from that
// call.
template <class Operation>
void expectServiceError(Operation operation, const std::string& message) {
  try {
    operation();
    ADD_FAILURE() << "no failure, expected " << message;
  } catch (const VaultServiceException& error) {
    EXPECT_EQ(error.message(), message);
  }
}

// Three vaults on the device: the active "default" and "zweiter" under one password, "dritter"
// under another. The active vault is unlocked.
class VaultServiceRecoveryTest : public ::testing::Test {
 protected:
  // The order matters: the two extra vaults and the registry must be on disk before initialize
  // runs. createVault then supplies the file of "default", which the registry already names as
  // active. The listener comes last, so notifications from the set-up are not counted.
  void SetUp() override {
    second_ = testing::writePersonalVault("zweiter", kPassword, "Zweiter Eintrag");
    third_ = testing::writePersonalVault("dritter", kOtherPassword, "Dritter Eintrag");
    testing::writeRegistry({testing::vaultRecord("default", true), testing::vaultRecord("zweiter"),
                            testing::vaultRecord("dritter")});
    runUntilComplete(service().initialize());
    runUntilComplete(service().createVault(secret(kPassword)));
    subscription_ = service().addListener([this] { ++notifications_; });
  }

  VaultService& service() { return harness_.service(); }
  std::filesystem::path activePath() const { return vaultFilePath("default"); }

  // The texts are keyed by vault id, so a failed comparison shows which file changed.
  std::map<std::string, std::string> allFileTexts() const {
    return {{"default", fileText(activePath())},
            {"zweiter", fileText(second_.path)},
            {"dritter", fileText(third_.path)}};
  }

  // The vault open beside the active one, with the envelope it was opened with.
  void keepOpen(const std::string& vaultId, const testing::TestVault& vault) {
    // Puts the session straight into the cache without an unlock, so a test can have a second open
    // vault at once. Its data is empty, so tests may look at its envelope but not at its entries.
    // The envelope is read at this moment and goes stale when the file is rewritten without
    // updating the session, which is what the tests on cached sessions look for.
    VaultServiceInternals(service()).unlockedSessions().put(
        vaultId, UnlockedVaultSession{VaultData{}, readEnvelope(vault.path), SecretBytes(32),
                                      vault.vaultKey.copy(), testing::cheapKdfConfig(),
                                      vault.path.string()});
  }

  // Returns the generated words as text, ready to be used for opening files.
  std::string enable(std::string_view password = kPassword) {
    return textOf(runUntilComplete(service().enableRecoveryCode(secret(password))));
  }

  testing::VaultServiceHarness harness_;
  testing::TestVault second_;
  testing::TestVault third_;
  // Declared after harness_ and therefore destroyed before it, while the service it listens to
  // still exists.
  platform::Subscription subscription_;
  int notifications_ = 0;
};

TEST_F(VaultServiceRecoveryTest, EnablingGivesABlockToEveryVaultThePasswordOpens) {
  std::string words = enable();

  EXPECT_TRUE(validateRecoveryCode(words));
  EXPECT_TRUE(service().isRecoveryEnabled());
  EXPECT_GE(notifications_, 1);
  ASSERT_TRUE(openWithRecoveryCode(activePath(), words));
  ASSERT_TRUE(openWithRecoveryCode(second_.path, words));
  EXPECT_EQ(openWithRecoveryCode(second_.path, words)->entries.at(0).title, "Zweiter Eintrag");
  // The password does not open "dritter", so that file must stay without a block.
  EXPECT_FALSE(readEnvelope(third_.path).recoveryEnabled);
  // Each vault derives its recovery key with a salt of its own; the password still opens both.
  EXPECT_NE(readEnvelope(activePath()).recoveryKdf->salt,
            readEnvelope(second_.path).recoveryKdf->salt);
  EXPECT_TRUE(openWithPassword(second_.path, kPassword));
  // The block survives an ordinary save of the active vault.
  runUntilComplete(VaultServiceInternals(service()).saveVault());
  // The save writes the envelope held in memory, so this fails if enabling had changed only the
  // file.
  EXPECT_TRUE(openWithRecoveryCode(activePath(), words));
}

TEST_F(VaultServiceRecoveryTest, EnablingWithGivenWordsAppliesExactlyThose) {
  std::string given = generateRecoveryCode();
  SecretBytes applied =
      runUntilComplete(service().enableRecoveryCode(secret(kPassword), secret(given)));
  // The words come back unchanged, so a caller can show the same code whether it was given or
  // generated.
  EXPECT_EQ(textOf(applied), given);
  EXPECT_TRUE(openWithRecoveryCode(second_.path, given));
}

TEST_F(VaultServiceRecoveryTest, ResetWithTheCodeReopensItsVaultsUnderTheNewPassword) {
  std::string words = enable();
  std::string thirdBefore = fileText(third_.path);
  std::string typed = "  " + words + "  ";
  // Imitates careless typing: capitals, outer spaces and mixed white space. The words are plain
  // ASCII letters, so each char can go to toupper directly.
  for (char& c : typed) c = c == ' ' ? ' ' : static_cast<char>(std::toupper(c));
  // Two spaces stand in front and every listed word has at least three letters, so position 3 lies
  // inside the first word. The search therefore finds the gap after that word.
  typed.replace(typed.find(' ', 3), 1, "   \t");

  int64_t count = runUntilComplete(
      service().resetMasterPasswordWithRecoveryCode(secret(typed), secret(kNewPassword)));

  // "default" and "zweiter" carry a block for this code; "dritter" has none and is not counted.
  EXPECT_EQ(count, 2);
  // The reset ends in the locked state with no password key left in memory, so the user has to
  // sign in with the new password.
  EXPECT_EQ(service().state(), VaultState::locked);
  EXPECT_FALSE(service().passwordKey());
  for (const std::filesystem::path& path : {activePath(), second_.path}) {
    EXPECT_TRUE(openWithPassword(path, kNewPassword)) << path;
    EXPECT_FALSE(openWithPassword(path, kPassword)) << path;
    EXPECT_TRUE(openWithRecoveryCode(path, words)) << path;  // the block stays valid
  }
  EXPECT_EQ(openWithPassword(second_.path, kNewPassword)->entries.at(0).title, "Zweiter Eintrag");
  // One new KDF block for all vaults reset.
  EXPECT_EQ(readEnvelope(activePath()).kdf, readEnvelope(second_.path).kdf);
  EXPECT_EQ(fileText(third_.path), thirdBefore);

  // The service itself opens both with the new password, the third with its own.
  runUntilComplete(service().unlockWithPassword(secret(kNewPassword)));
  // The unlock call opens the active vault; other vaults with the same password follow in the
  // background, so their state can be checked only after this wait.
  runUntilComplete(service().waitForBackgroundUnlock());
  EXPECT_TRUE(service().isVaultUnlocked("default"));
  EXPECT_TRUE(service().isVaultUnlocked("zweiter"));
  EXPECT_FALSE(service().isVaultUnlocked("dritter"));
  service().lockAll();
  // After the reset no vault is left that the old password opens.
  EXPECT_ANY_THROW(runUntilComplete(service().unlockWithPassword(secret(kPassword))));
  runUntilComplete(service().unlockWithPassword(secret(kOtherPassword)));
  // "dritter" becomes the current vault although "default" was active before, because it is the
  // only one this password opens.
  EXPECT_EQ(service().currentVault()->id, "dritter");
}

TEST_F(VaultServiceRecoveryTest, AWrongOrUnrelatedCodeChangesNoFile) {
  std::string words = enable();
  std::map<std::string, std::string> before = allFileTexts();
  // The last word holds 8 checksum bits, so "zoo" would fit by chance in about one of 256 codes.
  // In that case the next line adds a 25th word, which makes the code invalid by its length.
  std::string changedWord = words.substr(0, words.rfind(' ')) + " zoo";
  if (validateRecoveryCode(changedWord)) changedWord += " zoo";

  expectServiceError(
      [&] {
        runUntilComplete(service().resetMasterPasswordWithRecoveryCode(secret(changedWord),
                                                                       secret(kNewPassword)));
      },
      "Ungültiger Recovery-Code — bitte alle 24 Wörter prüfen.");
  // A freshly generated code has a correct checksum, so it passes the word check and fails only
  // when no vault accepts it. That is why the message differs.
  expectServiceError(
      [&] {
        runUntilComplete(service().resetMasterPasswordWithRecoveryCode(
            secret(generateRecoveryCode()), secret(kNewPassword)));
      },
      "Recovery-Code passt zu keinem Tresor auf diesem Gerät.");

  EXPECT_EQ(allFileTexts(), before);
  // A successful reset locks the service, so a failed one must not do so.
  EXPECT_EQ(service().state(), VaultState::unlocked);
}

TEST_F(VaultServiceRecoveryTest, EnablingFailsWithoutChangesOnAWrongPasswordInvalidWordsOrLock) {
  std::map<std::string, std::string> before = allFileTexts();
  expectServiceError([&] { enable(kOtherPassword); }, "Master-Passwort ist falsch.");
  // A 25th word makes the code invalid by count alone, whatever its checksum.
  std::string invalid = std::string(generateRecoveryCode()) + " abandon";
  expectServiceError(
      [&] { runUntilComplete(service().enableRecoveryCode(secret(kPassword), secret(invalid))); },
      "Ungültiger Recovery-Code — bitte alle 24 Wörter prüfen.");
  service().lock();
  expectServiceError([&] { enable(); }, "Tresor muss entsperrt sein.");
  expectServiceError([&] { runUntilComplete(service().disableRecoveryCode(secret(kPassword))); },
                     "Tresor muss entsperrt sein.");
  // One snapshot from the start covers all the failures above, so none of them may have written
  // anything.
  EXPECT_EQ(allFileTexts(), before);
}

TEST_F(VaultServiceRecoveryTest, RegeneratingReplacesTheBlocksAlsoInCachedSessions) {
  std::string oldWords = enable();
  // "zweiter" is open beside the active vault, with the envelope it was opened with.
  keepOpen("zweiter", second_);

  std::string newWords =
      textOf(runUntilComplete(service().regenerateRecoveryCode(secret(kPassword))));

  EXPECT_NE(newWords, oldWords);
  for (const std::filesystem::path& path : {activePath(), second_.path}) {
    EXPECT_TRUE(openWithRecoveryCode(path, newWords)) << path;
    EXPECT_FALSE(openWithRecoveryCode(path, oldWords)) << path;
  }
  // The cached envelope must match the new file completely. If it kept the old block, a later save
  // of that session would write the old code back to disk.
  const VaultFile& cached = service().unlockedSessions().find("zweiter")->vaultFile;
  EXPECT_EQ(cached.toJsonText(), readEnvelope(second_.path).toJsonText());
  // The same holds for the active vault, whose envelope is held by the service and not taken from
  // the session cache here.
  EXPECT_EQ(service().activeVaultFile()->recoveryWrappedVaultKey,
            readEnvelope(activePath()).recoveryWrappedVaultKey);
}

TEST_F(VaultServiceRecoveryTest, RegeneratingIsAllOrNothing) {
  std::string oldWords = enable();
  std::map<std::string, std::string> before = allFileTexts();
  // A directory where the backup of "zweiter" goes makes its write fail after "default" was
  // written.
  std::filesystem::path blocker = second_.path;
  // += extends the file name itself, where /= would have made a path below the vault file.
  blocker += ".backup";
  // An earlier write may have left a backup file at this path, and a directory cannot be created
  // over it.
  std::filesystem::remove(blocker);
  // The entry inside keeps the directory from being removed or replaced like an empty one.
  std::filesystem::create_directories(blocker / "occupied");

  EXPECT_THROW(runUntilComplete(service().regenerateRecoveryCode(secret(kPassword))),
               LocalStorageException);

  // "default" had already been written when "zweiter" failed, so equal texts mean that its old
  // content was put back.
  EXPECT_EQ(allFileTexts(), before);
  EXPECT_TRUE(openWithRecoveryCode(activePath(), oldWords));
  // Memory has to go back as well, or the next save would put the discarded block into the file.
  EXPECT_EQ(service().activeVaultFile()->recoveryWrappedVaultKey,
            readEnvelope(activePath()).recoveryWrappedVaultKey);
}

TEST_F(VaultServiceRecoveryTest, DisablingRemovesTheBlockOnlyWhereThePasswordOpens) {
  std::string words = enable();
  std::string thirdWords = generateRecoveryCode();
  // "dritter" gets a block with a code of its own, so the test can tell a block that was left
  // alone from one that was never there.
  testing::addRecoveryBlock(third_, thirdWords);
  keepOpen("zweiter", second_);
  // This password does open "dritter", but the check is made against the active vault, so the call
  // fails before any block is removed.
  expectServiceError(
      [&] { runUntilComplete(service().disableRecoveryCode(secret(kOtherPassword))); },
      "Master-Passwort ist falsch.");
  EXPECT_TRUE(service().isRecoveryEnabled());

  runUntilComplete(service().disableRecoveryCode(secret(kPassword)));

  EXPECT_FALSE(service().isRecoveryEnabled());
  EXPECT_FALSE(readEnvelope(activePath()).recoveryEnabled);
  EXPECT_FALSE(readEnvelope(second_.path).recoveryEnabled);
  // The cached session must lose its block too, or saving it would bring recovery back.
  EXPECT_FALSE(service().unlockedSessions().find("zweiter")->vaultFile.hasCompleteRecovery());
  EXPECT_TRUE(openWithRecoveryCode(third_.path, thirdWords));
  EXPECT_TRUE(openWithPassword(second_.path, kPassword));
}

TEST_F(VaultServiceRecoveryTest, DisablingKeepsTheBlockOfAVaultSwitchedToMeanwhile) {
  std::string thirdWords = generateRecoveryCode();
  testing::addRecoveryBlock(third_, thirdWords);
  keepOpen("dritter", third_);
  // The task is only started here, while "default" is the active vault, and is finished after the
  // switch below.
  std::shared_ptr<testing::RunningTask> disabling =
      testing::startTask(service().disableRecoveryCode(secret(kPassword)));

  // While the password is checked, the user switches to the vault of the other password.
  runUntilComplete(service().switchVault(testing::vaultRecord("dritter")));

  EXPECT_EQ(testing::finishTask(*disabling), "no error");
  // This now asks about "dritter", the vault switched to. It would be false if disabling had
  // cleared the block of whichever vault is active at its end, not of the one it began with.
  EXPECT_TRUE(service().isRecoveryEnabled());
  // Saving writes the memory of "dritter" to disk, so a block lost only in memory would show up in
  // the next check.
  runUntilComplete(VaultServiceInternals(service()).saveVault());
  EXPECT_TRUE(openWithRecoveryCode(third_.path, thirdWords));
}

TEST_F(VaultServiceRecoveryTest, ChangingThePasswordRewrapsOnlyTheActiveVault) {
  std::string words = enable();
  std::map<std::string, std::string> before = allFileTexts();
  expectServiceError(
      [&] {
        runUntilComplete(
            service().changeMasterPassword(secret(kOtherPassword), secret(kNewPassword)));
      },
      "Aktuelles Passwort ist falsch.");
  EXPECT_EQ(allFileTexts(), before);

  runUntilComplete(service().changeMasterPassword(secret(kPassword), secret(kNewPassword)));

  EXPECT_TRUE(service().isUnlocked());
  // The parameters in memory must be those in the file, because later password checks derive the
  // key from them.
  EXPECT_EQ(service().keys()->kdf, readEnvelope(activePath()).kdf);
  EXPECT_TRUE(openWithPassword(activePath(), kNewPassword));
  EXPECT_FALSE(openWithPassword(activePath(), kPassword));
  // The code opens the vault through its own block, so a new password must leave that block
  // usable.
  EXPECT_TRUE(openWithRecoveryCode(activePath(), words));
  EXPECT_TRUE(openWithPassword(second_.path, kPassword));
  // Unlike a reset with the code, a password change touches one vault: the file of "zweiter" stays
  // equal byte for byte.
  EXPECT_EQ(fileText(second_.path), before["zweiter"]);
  service().lockAll();
  runUntilComplete(service().unlockWithPassword(secret(kNewPassword)));
  runUntilComplete(service().waitForBackgroundUnlock());
  EXPECT_EQ(service().currentVault()->id, "default");
  // "zweiter" still has the old password, so the background unlock cannot open it with the new
  // one.
  EXPECT_FALSE(service().isVaultUnlocked("zweiter"));
  EXPECT_TRUE(service().isRecoveryEnabled());
}

TEST_F(VaultServiceRecoveryTest, AFailedSaveLeavesThePasswordChangeUndone) {
  // A copy is taken because the change replaces the key held by the service.
  SecretBytes keyBefore = service().passwordKey()->copy();
  std::optional<VaultKdfConfig> kdfBefore = service().keys()->kdf;
  std::string envelopeBefore = service().activeVaultFile()->toJsonText();
  std::string fileBefore = fileText(activePath());
  std::filesystem::path blocker = activePath();
  blocker += ".backup";
  std::filesystem::create_directories(blocker / "occupied");

  EXPECT_THROW(
      runUntilComplete(service().changeMasterPassword(secret(kPassword), secret(kNewPassword))),
      LocalStorageException);

  // File, key, KDF parameters and envelope must all return to the old state together. If the new
  // key stayed in memory beside the old envelope, the right password would be refused or a later
  // save would write a mismatched file.
  EXPECT_EQ(fileText(activePath()), fileBefore);
  EXPECT_TRUE(std::ranges::equal(service().passwordKey()->view(), keyBefore.view()));
  EXPECT_EQ(service().keys()->kdf, kdfBefore);
  EXPECT_EQ(service().activeVaultFile()->toJsonText(), envelopeBefore);
  // The next save writes a file that the old password still opens.
  std::filesystem::remove_all(blocker);
  runUntilComplete(VaultServiceInternals(service()).saveVault());
  EXPECT_TRUE(openWithPassword(activePath(), kPassword));
}

// Enabling reads the files and derives for seconds before it writes: a save of the active vault
// in that window keeps its data, and the block still reaches file and memory.
TEST_F(VaultServiceRecoveryTest, ASaveWhileTheBlocksAreBuiltKeepsItsDataAndGetsTheBlock) {
  std::shared_ptr<testing::RunningTask> saving;
  // The files are read; the first block is about to be derived.
  harness_.neighbours().onNewKdfConfig = [&] {
    // This runs in the middle of the enabling, so the save is only started here; the test waits
    // for it further down.
    saving = testing::startTask(service().changeVault([](VaultData& data) {
      VaultEntry entry;
      entry.title = "Während der Ableitung";
      data.entries.push_back(entry);
    }));
  };
  std::string words = enable();
  // Proves that the hook ran. Without it the test could pass although no save had overlapped the
  // enabling.
  ASSERT_TRUE(saving);
  EXPECT_EQ(testing::finishTask(*saving), "no error");

  std::optional<VaultData> onDisk = openWithPassword(activePath(), kPassword);
  ASSERT_TRUE(onDisk);
  // The entry must survive the rewrite that adds the block; a rewrite from the envelope read at
  // the start would lose it.
  ASSERT_EQ(onDisk->entries.size(), 1u);
  EXPECT_EQ(onDisk->entries.at(0).title, "Während der Ableitung");
  EXPECT_TRUE(openWithRecoveryCode(activePath(), words));
  EXPECT_TRUE(openWithRecoveryCode(second_.path, words));
  EXPECT_TRUE(service().isRecoveryEnabled());
  // Another save checks that the block is also in memory and not just in the file.
  runUntilComplete(VaultServiceInternals(service()).saveVault());
  EXPECT_TRUE(openWithRecoveryCode(activePath(), words));
}

// Wraps the enabling in a task without a result and drops the returned words, which the test
// already knows. words is taken by value so that it lives in the coroutine frame; service is a
// reference and must outlive the task. A failure passes on through co_await.
platform::Task<void> enableWithWords(VaultService& service, std::string words) {
  platform::Task<SecretBytes> enabling =
      service.enableRecoveryCode(testing::secret(kPassword), testing::secret(words));
  co_await enabling;
}

// A save still on its way to the disk when enabling puts the new block into memory is written
// before the block's own rewrite: memory keeps the block, so no later save drops it.
TEST_F(VaultServiceRecoveryTest, ASaveWrittenAfterTheBlockReachedMemoryKeepsTheBlock) {
  testing::VirtualClock& clock = harness_.neighbours().clock_;
  // The active file's write queue is held until the clock moves on (by less than the auto-lock).
  auto hold = [&clock]() -> platform::Task<void> { co_await clock.delay(std::chrono::seconds(1)); };
  // The order of the starts sets the order in the queue: the hold comes first, the save lines up
  // behind it, and the rewrite made by the enabling comes after both.
  std::shared_ptr<testing::RunningTask> holding =
      testing::startTask(vaultFileWriteQueue(activePath().string()).run(hold));
  std::shared_ptr<testing::RunningTask> saving = testing::startTask(service().changeVault(
      [](VaultData& data) { data.entries.push_back(VaultEntry{.title = "Unterwegs"}); }));
  const std::string words = generateRecoveryCode();
  std::shared_ptr<testing::RunningTask> enabling =
      testing::startTask(enableWithWords(service(), words));
  // Waits in real time, for at most 20 seconds, until the block is in memory while the queue is
  // still held. The virtual clock stands still meanwhile, so the save cannot have been written
  // yet.
  ASSERT_TRUE(testing::pollUntil(
      [&] {
        testing::drainMainContext();
        return service().activeVaultFile() && service().activeVaultFile()->hasCompleteRecovery();
      },
      std::chrono::seconds(20)));

  // Exactly the delay of the hold, so the queue is released now and the waiting writes run in
  // turn.
  clock.advanceBy(std::chrono::seconds(1));
  EXPECT_EQ(testing::finishTask(*holding), "no error");
  EXPECT_EQ(testing::finishTask(*saving), "no error");
  EXPECT_EQ(testing::finishTask(*enabling), "no error");
  EXPECT_TRUE(service().activeVaultFile()->hasCompleteRecovery());
  EXPECT_TRUE(openWithRecoveryCode(activePath(), words));

  // The change does nothing, but it triggers a save from memory, which would drop the block if
  // memory had lost it.
  runUntilComplete(service().changeVault([](VaultData&) {}));
  EXPECT_TRUE(openWithRecoveryCode(activePath(), words));
  std::optional<VaultData> onDisk = openWithPassword(activePath(), kPassword);
  ASSERT_TRUE(onDisk);
  // The held save must have reached the disk, and the later rewrite must have kept its entry.
  EXPECT_EQ(onDisk->entries.at(0).title, "Unterwegs");
}

// The save of a password change fails after the user has switched to another vault: the session
// the changed vault went to holds the old key again, as its file does.
TEST_F(VaultServiceRecoveryTest, APasswordChangeThatFailsAfterASwitchLeavesTheSessionItsOldKey) {
  // "zweiter" has to be open already, so that the switch below needs no password.
  keepOpen("zweiter", second_);
  SecretBytes keyBefore = service().passwordKey()->copy();
  std::optional<VaultKdfConfig> kdfBefore = service().keys()->kdf;
  std::string envelopeBefore = service().activeVaultFile()->toJsonText();
  std::filesystem::path blocker = activePath();
  blocker += ".backup";
  std::filesystem::create_directories(blocker / "occupied");  // the save will fail
  // The file's queue is held until the change has put its new key in place and waits to write.
  testing::VirtualClock gate;
  // gate is separate from the clock of the harness, so moving it on releases the queue without
  // advancing the service's own time.
  std::shared_ptr<testing::RunningTask> held =
      testing::startTask(vaultFileWriteQueue(activePath().string()).run([&gate] {
        return gate.delay(std::chrono::seconds(1));
      }));
  std::shared_ptr<testing::RunningTask> changing =
      testing::startTask(service().changeMasterPassword(secret(kPassword), secret(kNewPassword)));
  // Loops as long as the service still has the old key and so stops at the point where the new key
  // is in place but the write is waiting.
  testing::iterateMainContextWhile(
      [&] { return std::ranges::equal(service().passwordKey()->view(), keyBefore.view()); });

  // The switch moves "default", with its new key, into the session cache. The undo therefore has
  // to find the vault there and not in the active state, which now belongs to "zweiter".
  runUntilComplete(service().switchVault(testing::vaultRecord("zweiter")));
  gate.advanceBy(std::chrono::seconds(1));
  EXPECT_EQ(testing::finishTask(*held), "no error");
  EXPECT_NE(testing::finishTask(*changing), "no error");

  const UnlockedVaultSession* session = service().unlockedSessions().find("default");
  ASSERT_TRUE(session);
  // Key, parameters and envelope of the session must match the unchanged file again; otherwise the
  // next save of this session would write an envelope the old password cannot open.
  EXPECT_TRUE(std::ranges::equal(session->keys.passwordKey.view(), keyBefore.view()));
  EXPECT_EQ(session->keys.kdf, kdfBefore);
  EXPECT_EQ(session->vaultFile.toJsonText(), envelopeBefore);
  EXPECT_TRUE(openWithPassword(activePath(), kPassword));
}

TEST_F(VaultServiceRecoveryTest, SharedVaultsUseTheUsersMemberSlot) {
  testing::TestVault shared =
      testing::writeSharedVault("geteilt", "nutzer-1", kPassword, "Geteilter Eintrag");
  // A shared vault whose slot for this user is missing, but which carries the same code.
  testing::TestVault foreign =
      testing::writeSharedVault("fremd", "jemand-anders", kPassword, "Fremder Eintrag");
  // Replaces the registry from SetUp. The last argument of the shared records names the user,
  // whose member slot is looked up in the file.
  testing::writeRegistry({testing::vaultRecord("default", true), testing::vaultRecord("zweiter"),
                          testing::vaultRecord("dritter"),
                          testing::vaultRecord("geteilt", false, "nutzer-1"),
                          testing::vaultRecord("fremd", false, "nutzer-1")});
  std::string words = enable();
  EXPECT_TRUE(openWithRecoveryCode(shared.path, words));
  // The file has no slot for "nutzer-1", so the password cannot open it and enabling leaves it
  // out.
  EXPECT_FALSE(readEnvelope(foreign.path).recoveryEnabled);
  testing::addRecoveryBlock(foreign, words);
  std::string foreignBefore = fileText(foreign.path);

  int64_t count = runUntilComplete(
      service().resetMasterPasswordWithRecoveryCode(secret(words), secret(kNewPassword)));

  // "default", "zweiter" and "geteilt" are reset. The code fits "fremd" as well, but there is no
  // slot of this user that could take the new password, so it is skipped and its file stays the
  // same.
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(openWithPassword(shared.path, kNewPassword, "nutzer-1"));
  VaultFile sharedFile = readEnvelope(shared.path);
  const VaultMember& slot = sharedFile.members->at("nutzer-1");
  // Only the password part of the slot may change; address and role have to be carried over.
  EXPECT_EQ(slot.email, "member@example.org");
  EXPECT_EQ(slot.role, VaultMemberRole::editor);
  // The slot gets the same new KDF block as the personal vaults reset with it.
  EXPECT_EQ(slot.kdf, readEnvelope(activePath()).kdf);
  EXPECT_EQ(fileText(foreign.path), foreignBefore);
}

// A vault opened with a stored key through a slot without KDF parameters has no password to
// check against.
TEST(VaultServiceRecoveryWithoutKdfTest, OperationsNeedingThePasswordFail) {
  testing::VaultServiceHarness harness;
  testing::TestVault shared =
      testing::writeSharedVault("geteilt", "nutzer-1", kPassword, "Eintrag", /*slotKdf=*/false);
  testing::writeRegistry({testing::vaultRecord("geteilt", true, "nutzer-1")});
  VaultService& service = harness.service();
  runUntilComplete(service.initialize());
  // A copy is handed over, because the key in shared is needed for the comparison at the end.
  runUntilComplete(service.unlockWithStoredKey(shared.passwordKey.copy(), "nutzer-1"));
  ASSERT_TRUE(service.isUnlocked());
  // Unlocked but without KDF parameters: the service has a key, yet cannot derive one from a typed
  // password to compare with it.
  ASSERT_FALSE(service.kdfInUse());
  std::string before = fileText(shared.path);

  const std::string noKdf = "Keine KDF-Konfiguration für das Master-Passwort vorhanden.";
  expectServiceError([&] { runUntilComplete(service.enableRecoveryCode(secret(kPassword))); },
                     noKdf);
  expectServiceError([&] { runUntilComplete(service.disableRecoveryCode(secret(kPassword))); },
                     noKdf);
  expectServiceError(
      [&] {
        runUntilComplete(service.changeMasterPassword(secret(kPassword), secret(kNewPassword)));
      },
      noKdf);
  EXPECT_EQ(fileText(shared.path), before);
  // The failed calls must not have replaced the key that was used to unlock.
  EXPECT_TRUE(std::ranges::equal(service.passwordKey()->view(), shared.passwordKey.view()));
}

TEST(VaultServiceSharedPasswordChangeTest, ReplacesTheUsersMemberSlot) {
  testing::VaultServiceHarness harness;
  testing::TestVault shared =
      testing::writeSharedVault("geteilt", "nutzer-1", kPassword, "Geteilter Eintrag");
  testing::writeRegistry({testing::vaultRecord("geteilt", true, "nutzer-1")});
  VaultService& service = harness.service();
  runUntilComplete(service.initialize());
  runUntilComplete(service.unlockWithPassword(secret(kPassword)));
  ASSERT_TRUE(service.isUnlocked());

  runUntilComplete(service.changeMasterPassword(secret(kPassword), secret(kNewPassword)));

  VaultFile file = readEnvelope(shared.path);
  // A shared vault keeps the parameters in the member slot, so the change must not add any at the
  // top level of the file.
  EXPECT_FALSE(file.kdf);
  const VaultMember& slot = file.members->at("nutzer-1");
  EXPECT_EQ(slot.email, "member@example.org");
  EXPECT_EQ(slot.role, VaultMemberRole::editor);
  // The slot and the keys in memory must name the same parameters, or the next password check
  // would derive a different key.
  EXPECT_EQ(slot.kdf, service.keys()->kdf);
  // The entries remain readable, so the slot still leads to the same vault contents after the
  // change.
  EXPECT_EQ(openWithPassword(shared.path, kNewPassword, "nutzer-1")->entries.at(0).title,
            "Geteilter Eintrag");
  EXPECT_FALSE(openWithPassword(shared.path, kPassword, "nutzer-1"));
}

}  // namespace
}  // namespace brimlode::core
