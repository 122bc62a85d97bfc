/*
 * Runs the vault service's content changes against a vault file on disk and compares three places
 * afterwards: the data in memory, the file reopened with the password, and the deletion record in
 * the preferences. A table of operations feeds the tests for a locked service and for failing
 * writes, which first need addStartingContent so that each operation has something to change. The
 * tests for ordering and for switching or locking start several tasks before finishing any, some
 * of them behind a task that holds the file's write queue until a virtual clock moves.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/records/entry_copy_with.h"
#include "core/records/exceptions.h"
#include "core/storage/vault_file_write_queue.h"
#include "core/storage/vault_storage.h"
#include "tests/core/support/task_failure.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/file_text.h"

namespace brimlode::core {
namespace {

using namespace std::chrono_literals;
using platform::Task;
using testing::finishTask;
using testing::runUntilComplete;
using testing::startTask;

// Expected both from a locked service and for a change whose vault is no longer the current one
// when its turn comes.
constexpr char kLocked[] = "VaultServiceException: Tresor ist gesperrt.";

// The password follows from the id, so entry "x" carries "geheim-x" whatever its title.
VaultEntry entryTitled(const std::string& id, const std::string& title) {
  return VaultEntry{.id = id, .title = title, .password = "geheim-" + id};
}

GeneratorHistoryItem historyItem(const std::string& password) {
  return GeneratorHistoryItem{
      .password = password, .generatedAt = platform::currentTimeMs(), .length = 8};
}

std::vector<std::string> idsOf(const std::vector<VaultEntry>& entries) {
  std::vector<std::string> ids;
  for (const VaultEntry& entry : entries) ids.push_back(entry.id);
  return ids;
}

class VaultEntriesTest : public testing::VaultManagementTest {
 protected:
  void SetUp() override { createFirstVault(); }

  // Asks the service each time, so tests that lock or switch keep a copy of the id from before.
  std::string vaultId() const { return service_->currentVaultId(); }
  // Needs an active vault: the optional path is dereferenced unchecked.
  std::filesystem::path activeFile() const { return *service_->activeVaultPath(); }
  // What the file holds, opened as an unlock would.
  VaultData reopened(const std::filesystem::path& path) {
    // Works only for files that kFirstPassword opens.
    return testing::openVaultFileWith(path, testing::kFirstPassword);
  }
  VaultData reopened() { return reopened(activeFile()); }
  std::string fileText() { return testing::readFileText(activeFile()); }
  std::string deletionRecordKey() { return "pending_deletions_" + vaultId(); }
  nlohmann::json deletionRecord() {
    // A missing preference gives a JSON null; otherwise the object has one member per deleted id,
    // holding the time in milliseconds.
    std::optional<std::string> text = preferences_.getString(deletionRecordKey());
    return text ? nlohmann::json::parse(*text) : nlohmann::json();
  }

  // Fills the vault with one entry "x" and one history item.
  void addStartingContent() {
    runUntilComplete(service_->addEntry(vaultId(), entryTitled("x", "Bank")));
    runUntilComplete(service_->addGeneratorHistory(vaultId(), historyItem("alt")));
  }
};

// The six operations, each of them changing the content that addStartingContent leaves.
struct Operation {
  const char* name;
  std::function<Task<void>(VaultService&, const std::string&)> run;
};

// Turns the Task<VaultEntry> of addEntry into the Task<void> the table needs. The id and the entry
// are taken by value so that the coroutine owns them even when the caller's temporaries are gone
// before it finishes.
Task<void> addAndForget(VaultService& service, std::string vaultId, VaultEntry entry) {
  Task<VaultEntry> adding = service.addEntry(std::move(vaultId), std::move(entry));
  (void)co_await adding;
}

// Replacing and deleting need entry "x", and clearing needs a history item: clearing an empty
// history writes nothing and so could not run into a write fault.
const std::vector<Operation>& sixOperations() {
  static const std::vector<Operation> operations = {
      {"addEntry",
       [](VaultService& s, const std::string& id) {
         return addAndForget(s, id, entryTitled("neu", "Neu"));
       }},
      {"replaceEntry",
       [](VaultService& s, const std::string& id) {
         return s.replaceEntry(id, entryTitled("x", "Geändert"));
       }},
      {"softDeleteEntry",
       [](VaultService& s, const std::string& id) { return s.softDeleteEntry(id, "x"); }},
      {"addGeneratorHistory",
       [](VaultService& s, const std::string& id) {
         return s.addGeneratorHistory(id, historyItem("neu"));
       }},
      {"clearGeneratorHistory",
       [](VaultService& s, const std::string& id) { return s.clearGeneratorHistory(id); }},
      {"replaceCategories",
       [](VaultService& s, const std::string& id) {
         return s.replaceCategories(id, {"Nur diese"});
       }},
  };
  return operations;
}

TEST_F(VaultEntriesTest, EveryOperationLandsInTheReopenedFile) {
  addStartingContent();
  runUntilComplete(service_->addEntry(vaultId(), entryTitled("y", "Mail")));
  VaultEntry changed = entryCopyWith(*service_->findEntryById("x"), {.title = "Bank neu"});
  runUntilComplete(service_->replaceEntry(vaultId(), changed));
  runUntilComplete(service_->addGeneratorHistory(vaultId(), historyItem("neu")));
  runUntilComplete(service_->replaceCategories(vaultId(), {"Banking", "Eigene"}));
  runUntilComplete(service_->softDeleteEntry(vaultId(), "y"));

  VaultData onDisk = reopened();
  EXPECT_EQ(idsOf(onDisk.entries), (std::vector<std::string>{"x"}));
  EXPECT_EQ(onDisk.entries.at(0).title, "Bank neu");
  ASSERT_EQ(onDisk.settings.generatorHistory.size(), 2u);
  // New items go to the front: "neu" was added after "alt".
  EXPECT_EQ(onDisk.settings.generatorHistory.at(0).password, "neu");
  EXPECT_EQ(onDisk.categories, (std::vector<std::string>{"Banking", "Eigene"}));
  // Equal to the millisecond because the time comes from the fixture's virtual clock, which this
  // test does not advance.
  EXPECT_EQ(deletionRecord(), (nlohmann::json{{"y", platform::currentTimeMs()}}));
  // Comparing the encoded forms covers all encoded fields, not just those checked above.
  EXPECT_EQ(encodeVaultData(onDisk), encodeVaultData(*service_->vaultData()));

  runUntilComplete(service_->clearGeneratorHistory(vaultId()));
  EXPECT_TRUE(reopened().settings.generatorHistory.empty());
}

TEST_F(VaultEntriesTest, AReplaceOfAnUnknownIdAndEveryOperationWhileLockedChangeNothing) {
  addStartingContent();
  // The raw text of the file, so that a rewrite shows even if it would decode to the same entries.
  const std::string before = fileText();
  EXPECT_EQ(testing::failureOf(service_->replaceEntry(vaultId(), entryTitled("fehlt", "F"))),
            "VaultServiceException: Eintrag nicht gefunden: fehlt");
  EXPECT_EQ(fileText(), before);

  const std::string id = vaultId();
  service_->lock();
  for (const Operation& operation : sixOperations()) {
    SCOPED_TRACE(operation.name);
    EXPECT_EQ(testing::failureOf(operation.run(*service_, id)), kLocked);
  }
  EXPECT_EQ(fileText(), before);
  // A refused softDeleteEntry must not leave a deletion record behind either.
  EXPECT_FALSE(preferences_.containsKey("pending_deletions_" + id));
}

TEST_F(VaultEntriesTest, AFailedWriteLeavesMemoryFileAndRecordAsTheyWere) {
  using Call = testing::FailingFileSystem::Call;
  addStartingContent();
  for (const Operation& operation : sixOperations()) {
    // Six operations with two faults each make twelve rounds on the same vault, one with a full
    // disk on write and one with a refused rename.
    for (testing::FailingFileSystem::Fault fault :
         {testing::FailingFileSystem::Fault{Call::write, 1, ENOSPC}, {Call::rename, 1, EACCES}}) {
      SCOPED_TRACE(std::string(operation.name) + (fault.call == Call::write ? " full" : " rename"));
      // A copy, since the addEntry at the end of the round changes the service's data while the
      // expected state is built from this one.
      const VaultData memoryBefore = *service_->vaultData();
      const std::string fileBefore = fileText();
      const int64_t revision = service_->revision();
      int notified = 0;
      // The counter is declared before the subscription, so it outlives the callback that refers
      // to it.
      platform::Subscription watching = service_->addListener([&notified] { ++notified; });
      {
        // The faults last only for this block; the reads and the addEntry below need a working
        // file system.
        testing::FailingFileSystem disk({fault});
        // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
        // rest of the message open.
        EXPECT_EQ(testing::failureOf(operation.run(*service_, vaultId()))
                      .rfind("LocalStorageException: ", 0),
                  0u);
      }
      EXPECT_EQ(encodeVaultData(*service_->vaultData()), encodeVaultData(memoryBefore));
      EXPECT_EQ(fileText(), fileBefore);
      EXPECT_EQ(service_->revision(), revision);
      EXPECT_EQ(notified, 0);
      // Holds through all rounds because no delete in this test succeeds; a record written ahead
      // of the failing file write would show here.
      EXPECT_FALSE(preferences_.containsKey(deletionRecordKey()));

      // The next change that succeeds stores neither the failed one nor a second copy of it.
      VaultEntry after = entryTitled(platform::newUuidV4(), "Danach");
      runUntilComplete(service_->addEntry(vaultId(), after));
      // Each round leaves its "Danach" entry in the vault, so the starting state grows by one
      // entry per round and the fresh UUID keeps the ids distinct.
      VaultData expected = memoryBefore;
      expected.entries.push_back(after);
      EXPECT_EQ(encodeVaultData(reopened()), encodeVaultData(expected));
    }
  }
}

// The entries of the file in order, with their favourite flags.
std::vector<std::string> favouriteMarks(const VaultData& data) {
  // A favourite with id "x" becomes "x*", a plain "z" stays "z".
  std::vector<std::string> marks;
  for (const VaultEntry& entry : data.entries)
    marks.push_back(entry.id + (entry.favorite ? "*" : ""));
  return marks;
}

TEST_F(VaultEntriesTest, ChangesQueuedAtOnceLandInQueueOrderAndOnlyTheFailingOneFails) {
  addStartingContent();
  VaultEntry x = *service_->findEntryById("x");
  VaultEntry favourite = entryCopyWith(x, {.favorite = true});
  {
    // All three are started before the first is waited for. The failure in the middle must neither
    // undo the toggle before it nor stop the add behind it.
    auto toggle = startTask(service_->replaceEntry(vaultId(), favourite));
    auto unknown = startTask(service_->replaceEntry(vaultId(), entryTitled("fehlt", "F")));
    auto add = startTask(addAndForget(*service_, vaultId(), entryTitled("z", "Neu")));
    EXPECT_EQ(finishTask(*toggle), "no error");
    EXPECT_EQ(finishTask(*unknown), "VaultServiceException: Eintrag nicht gefunden: fehlt");
    EXPECT_EQ(finishTask(*add), "no error");
    EXPECT_EQ(favouriteMarks(reopened()), (std::vector<std::string>{"x*", "z"}));
  }
  {
    // Out of order, the delete would miss the entry or the add would come back as a duplicate.
    auto toggle =
        startTask(service_->replaceEntry(vaultId(), entryCopyWith(x, {.favorite = false})));
    auto remove = startTask(service_->softDeleteEntry(vaultId(), "x"));
    auto add = startTask(addAndForget(*service_, vaultId(), favourite));
    EXPECT_EQ(finishTask(*toggle), "no error");
    EXPECT_EQ(finishTask(*remove), "no error");
    EXPECT_EQ(finishTask(*add), "no error");
    // In queue order the entries go from x*, z to x, z by the toggle, to z by the delete, and to
    // z, x* by the add, which appends the favourite copy under the same id.
    EXPECT_EQ(favouriteMarks(reopened()), (std::vector<std::string>{"z", "x*"}));
  }
}

TEST_F(VaultEntriesTest, ASwitchOrALockDuringTheWriteLeavesMemoryAgreeingWithTheFile) {
  struct Case {
    bool lock;
    bool writeFails;
  };
  // Adding this vault leaves the first one current, so currentVault() and activeFile() below still
  // refer to the first.
  const VaultMeta arbeit = addPersonalVault("Arbeit");
  const VaultMeta privat = *service_->currentVault();
  const std::string path = activeFile().string();
  for (Case row : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(std::string(row.lock ? "lock" : "switch") + (row.writeFails ? ", fails" : ""));
    // The row before ended in the other vault or locked. Switching back may find the session still
    // unlocked; only otherwise is the password needed.
    if (service_->currentVault()->id != privat.id || !service_->isUnlocked()) {
      runUntilComplete(service_->switchVault(privat));
      if (!service_->isUnlocked()) {
        runUntilComplete(
            service_->unlockWithPassword(platform::SecretBytes::fromText(testing::kFirstPassword)));
      }
    }
    ASSERT_TRUE(service_->isUnlocked());
    const VaultEntry added = entryTitled(platform::newUuidV4(), "Während des Schreibens");

    testing::VirtualClock gate;
    // Occupies the write queue of this file for one second of gate time, so the add started next
    // cannot write until the gate is advanced.
    auto held = startTask(vaultFileWriteQueue(path).run([&gate] { return gate.delay(1s); }));
    auto adding = startTask(addAndForget(*service_, privat.id, added));
    // Lets the add run until it waits behind the held task; without this the lock or switch could
    // come before the change had begun.
    testing::drainMainContext();
    if (row.lock) {
      service_->lockAll();
    } else {
      runUntilComplete(service_->switchVault(arbeit));
    }
    {
      std::optional<testing::FailingFileSystem> disk;
      // Set up only after the lock or switch, so that the fault meets the waiting write and
      // nothing earlier.
      if (row.writeFails) disk.emplace(testing::FailingFileSystem::Call::rename, 1, EACCES);
      gate.advanceBy(1s);
      EXPECT_EQ(finishTask(*held), "no error");
      // The add succeeds exactly when the rename does; a lock or switch in the meantime does not
      // make it fail.
      EXPECT_EQ(finishTask(*adding) == "no error", !row.writeFails);
    }

    const VaultData onDisk = reopened(path);
    // The id is new in each row, so entries left in the file by earlier rows do not count.
    EXPECT_EQ(std::ranges::count(idsOf(onDisk.entries), added.id), row.writeFails ? 0 : 1);
    if (row.lock) {
      EXPECT_FALSE(service_->vaultData());
      EXPECT_TRUE(service_->unlockedSessions().empty());
    } else {
      EXPECT_EQ(service_->currentVault()->id, arbeit.id);
      // The vault switched away from stays unlocked as a kept session, and the finished write has
      // to update that session, or switching back would show old data.
      const UnlockedVaultSession* kept = service_->unlockedSessions().find(privat.id);
      ASSERT_NE(kept, nullptr);
      EXPECT_EQ(encodeVaultData(kept->vaultData), encodeVaultData(onDisk));
      // The kept envelope must match the file as well as the decoded data does.
      EXPECT_EQ(kept->vaultFile.toJsonText(), testing::readFileText(path));
      // The late result must not end up in the vault that is current now.
      EXPECT_EQ(service_->findEntryById(added.id), std::nullopt);
    }
  }
}

TEST_F(VaultEntriesTest, AChangeMeantForAVaultSwitchedAwayFromRefusesAndTouchesNeither) {
  const VaultMeta arbeit = addPersonalVault("Arbeit");
  const std::string privatId = vaultId();
  const std::string privatPath = activeFile().string();
  const std::string arbeitPath = vaultFilePath(arbeit.id).string();

  testing::VirtualClock gate;
  auto held = startTask(vaultFileWriteQueue(privatPath).run([&gate] { return gate.delay(1s); }));
  // Only this add is under way when the switch happens, and it still finishes into its own file.
  // The second one waits for its turn, finds another vault current and is refused.
  auto first = startTask(addAndForget(*service_, privatId, entryTitled("erste", "Erste")));
  auto second = startTask(addAndForget(*service_, privatId, entryTitled("zweite", "Zweite")));
  testing::drainMainContext();
  runUntilComplete(service_->switchVault(arbeit));
  const std::string arbeitBefore = testing::readFileText(arbeitPath);
  gate.advanceBy(1s);
  EXPECT_EQ(finishTask(*held), "no error");
  EXPECT_EQ(finishTask(*first), "no error");
  EXPECT_EQ(finishTask(*second), kLocked);

  EXPECT_EQ(idsOf(reopened(privatPath).entries), (std::vector<std::string>{"erste"}));
  EXPECT_EQ(testing::readFileText(arbeitPath), arbeitBefore);
  EXPECT_TRUE(service_->vaultData()->entries.empty());
}

TEST_F(VaultEntriesTest, ADeletionRecordKeepsOneMemberPerIdWithTheLatestTime) {
  addStartingContent();
  // Kept as a copy so that the same id can be added again after its deletion.
  VaultEntry x = *service_->findEntryById("x");
  runUntilComplete(service_->softDeleteEntry(vaultId(), "x"));
  const int64_t firstTime = platform::currentTimeMs();
  clock_.advanceBy(5s);
  runUntilComplete(addAndForget(*service_, vaultId(), x));
  runUntilComplete(service_->softDeleteEntry(vaultId(), "x"));

  // The second deletion comes 5 s later and replaces the first time under "x" instead of adding a
  // member.
  EXPECT_EQ(deletionRecord(), (nlohmann::json{{"x", firstTime + 5000}}));
  EXPECT_TRUE(reopened().entries.empty());
}

TEST_F(VaultEntriesTest, TheHistoryKeepsTheNewestTwentyAndNoEmptyPassword) {
  // One more than the limit of twenty: "pw1" drops out, leaving "pw21" at the front and "pw2" at
  // the back.
  for (int i = 1; i <= 21; ++i) {
    runUntilComplete(
        service_->addGeneratorHistory(vaultId(), historyItem("pw" + std::to_string(i))));
  }
  std::vector<std::string> passwords;
  for (const GeneratorHistoryItem& item : reopened().settings.generatorHistory) {
    passwords.push_back(item.password);
  }
  ASSERT_EQ(passwords.size(), 20u);
  EXPECT_EQ(passwords.front(), "pw21");
  EXPECT_EQ(passwords.back(), "pw2");

  const std::string before = fileText();
  const int64_t revision = service_->revision();
  runUntilComplete(service_->addGeneratorHistory(vaultId(), historyItem("")));
  EXPECT_EQ(fileText(), before);
  runUntilComplete(service_->clearGeneratorHistory(vaultId()));
  EXPECT_TRUE(reopened().settings.generatorHistory.empty());
  const std::string cleared = fileText();
  // The history is already empty, so this clear must not write the file again.
  runUntilComplete(service_->clearGeneratorHistory(vaultId()));
  EXPECT_EQ(fileText(), cleared);
  // Of the three calls since the revision was read, only the first clear changed anything; the
  // empty password and the repeated clear do not count.
  EXPECT_EQ(service_->revision(), revision + 1);
}

}  // namespace
}  // namespace brimlode::core
