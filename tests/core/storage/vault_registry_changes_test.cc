/*
 * Tests adding, renaming, removing and saving vault records against a real registry file in a
 * temporary home. Each change runs as a coroutine to its end, then the registry is loaded again or
 * its raw text compared, so the checks see what reached the disk. Refused changes are turned into
 * text by failureOf. The virtual clock moves only when told to, which makes the time-based ids
 * predictable.
 */
#include "core/storage/vault_registry_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/records/exceptions.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "platform/async/spawn.h"
#include "tests/core/support/task_failure.h"
#include "tests/support/file_text.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::core {
namespace {

namespace fs = std::filesystem;
using testing::failureOf;
using testing::runUntilComplete;

// Ids are built from milliseconds, while the clock counts microseconds.
constexpr int64_t kStartMs = testing::VirtualClock::kDefaultStartMicros / 1000;

// Works out the expected ids independently of the code under test. Digits come out lowest first
// and are inserted at the front: 37 gives 1, then 1, so "11". Zero or a negative value gives an
// empty text.
std::string base36(int64_t value) {
  std::string digits;
  for (; value > 0; value /= 36)
    digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36]);
  return digits;
}

std::string repeated(const std::string& unit, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += unit;
  return text;
}

// Installs the virtual clock globally for each test. TearDown takes it out again because clock_
// dies with the fixture and the global pointer would dangle.
class VaultRegistryChangesTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::setCurrentClock(&clock_); }
  void TearDown() override { platform::setCurrentClock(nullptr); }

  std::vector<VaultMeta> registry() { return runUntilComplete(loadVaultRegistry()); }
  VaultMeta add(const std::string& name) { return runUntilComplete(addVaultRegistryEntry(name)); }
  std::string registryText() { return testing::readFileText(vaultDirectory() / "vaults.json"); }

  testing::TempHome home_;
  testing::VirtualClock clock_;
};

// failureOf gives the exception's type and message as one text, or "no error" when the task
// succeeds.
const std::string kNameRefused = "LocalStorageException: Tresor-Name muss 1-50 Zeichen lang sein.";

struct NameCase {
  std::string typed;
  std::string stored;  // "" when refused
};

// UTF-16 units count: "ä" is one, an emoji two.
const NameCase kNameCases[] = {
    {"Arbeit", "Arbeit"},
    {"  Familie \t\n", "Familie"},
    {"\u00a0Ähre\u3000", "Ähre"},
    {repeated("a", 50), repeated("a", 50)},
    {repeated("ä", 50), repeated("ä", 50)},
    {" " + repeated("b", 50) + " ", repeated("b", 50)},
    {repeated("a", 51), ""},
    {repeated("\xf0\x9f\x94\x91", 26), ""},
    {"", ""},
    {" \t ", ""},
    {"\xff\xfe", ""},
};

TEST_F(VaultRegistryChangesTest, NamesAreTrimmedAndLimitedWhenAddedAndRenamed) {
  VaultMeta renamed = add("Vorher");
  // The limit of 50 is neither in bytes nor in code points: fifty "ä" take 100 bytes and pass,
  // while 26 emoji are 52 units and are refused.
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.typed);
    std::string addFailure = failureOf(addVaultRegistryEntry(c.typed));
    std::string renameFailure = failureOf(renameVaultRegistryEntry(renamed.id, c.typed));
    if (c.stored.empty()) {
      EXPECT_EQ(addFailure, kNameRefused);
      EXPECT_EQ(renameFailure, kNameRefused);
      // After a refusal "Vorher" is the sole record, so back() shows both that nothing was added
      // and that nothing was renamed.
      EXPECT_EQ(registry().back().name, "Vorher");
      continue;
    }
    EXPECT_EQ(addFailure, "no error");
    EXPECT_EQ(renameFailure, "no error");
    std::vector<VaultMeta> records = registry();
    // The renamed record stays in front and the added one goes to the end. Both carry the same
    // name here, so duplicate names are allowed.
    EXPECT_EQ(records.front().name, c.stored);
    EXPECT_EQ(records.back().name, c.stored);
    // Returns to the single record "Vorher", which the refused rows rely on.
    runUntilComplete(removeVaultRegistryEntry(records.back().id));
    runUntilComplete(renameVaultRegistryEntry(renamed.id, "Vorher"));
  }
}

TEST_F(VaultRegistryChangesTest, TenVaultsAreAllowedAndAnEleventhIsRefused) {
  for (int i = 0; i < 10; ++i) add("Tresor " + std::to_string(i));
  std::string before = registryText();
  EXPECT_EQ(failureOf(addVaultRegistryEntry("Elf")),
            "LocalStorageException: Maximal 10 Tresore erlaubt.");
  // Comparing the text shows that the refused addition did not alter the file.
  EXPECT_EQ(registryText(), before);
  EXPECT_EQ(registry().size(), 10u);
}

TEST_F(VaultRegistryChangesTest, IdsAreTheTimeInBase36AndStayDistinctWithinOneMillisecond) {
  VaultMeta first = add("Erster");
  VaultMeta second = add("Zweiter");
  // A file left on disk keeps its id taken even without a record.
  testing::writeFileText(vaultFilePath(base36(kStartMs + 2)), "{}");
  // The clock has not moved: start + 0 and + 1 belong to records and + 2 to the file, so the
  // search ends at + 3. A second later the plain time is free again.
  VaultMeta third = add("Dritter");
  clock_.advanceBy(std::chrono::milliseconds(1000));
  VaultMeta fourth = add("Vierter");

  EXPECT_EQ(first.id, base36(kStartMs));
  EXPECT_EQ(second.id, base36(kStartMs + 1));
  EXPECT_EQ(third.id, base36(kStartMs + 3));
  EXPECT_EQ(fourth.id, base36(kStartMs + 1000));
  // The first record of an empty registry becomes the default; later ones do not take the flag.
  EXPECT_TRUE(first.isDefault);
  EXPECT_FALSE(second.isDefault || third.isDefault || fourth.isDefault);
  EXPECT_FALSE(first.isShared || first.isFirmVault);
  EXPECT_EQ(registry(), (std::vector<VaultMeta>{first, second, third, fourth}));
}

TEST_F(VaultRegistryChangesTest, TheRegistryOfAnExistingFirstVaultGainsTheNewOne) {
  // Only the vault file exists, with no registry yet. Adding must first record that vault as
  // "default", or it would be missing from the list.
  testing::writeFileText(defaultVaultFilePath(), "{}");
  VaultMeta added = add("Arbeit");
  std::vector<VaultMeta> records = registry();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].id, "default");
  EXPECT_TRUE(records[0].isDefault);
  EXPECT_FALSE(added.isDefault);
}

TEST_F(VaultRegistryChangesTest, RemovingTheDefaultMovesTheFlagAndDeletesFileAndBackup) {
  VaultMeta first = add("Erster");
  VaultMeta second = add("Zweiter");
  VaultMeta third = add("Dritter");
  for (const VaultMeta& meta : {first, second, third}) {
    testing::writeFileText(vaultFilePath(meta.id), "{}");
    testing::writeFileText(vaultFilePath(meta.id).string() + ".backup", "{}");
  }
  // The removed record held the default flag, which passes to the first one remaining, here the
  // second vault. Its own files must stay untouched.
  runUntilComplete(removeVaultRegistryEntry(first.id));

  std::vector<VaultMeta> records = registry();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].id, second.id);
  EXPECT_TRUE(records[0].isDefault);
  EXPECT_FALSE(records[1].isDefault);
  EXPECT_FALSE(fs::exists(vaultFilePath(first.id)));
  EXPECT_FALSE(fs::exists(vaultFilePath(first.id).string() + ".backup"));
  EXPECT_TRUE(fs::exists(vaultFilePath(second.id).string() + ".backup"));

  // Removing a vault without the flag leaves the default where it is.
  runUntilComplete(removeVaultRegistryEntry(third.id));
  EXPECT_TRUE(registry().front().isDefault);
}

TEST_F(VaultRegistryChangesTest, RefusalsLeaveTheRegistryAsItWas) {
  VaultMeta only = add("Einziger");
  std::string before = registryText();
  struct Refusal {
    std::string what;
    platform::Task<void> task;
    std::string failure;
  };
  // The tasks are collected first and their failures read one by one in the loop, each followed by
  // a check of the same unchanged text.
  std::vector<Refusal> refusals;
  refusals.push_back({"remove unknown", removeVaultRegistryEntry("unbekannt"),
                      "LocalStorageException: Tresor nicht gefunden."});
  refusals.push_back({"rename unknown", renameVaultRegistryEntry("unbekannt", "Neu"),
                      "LocalStorageException: Tresor nicht gefunden."});
  refusals.push_back({"remove the last", removeVaultRegistryEntry(only.id),
                      "LocalStorageException: Der letzte Tresor kann nicht gelöscht werden."});
  for (Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    EXPECT_EQ(failureOf(std::move(refusal.task)), refusal.failure);
    EXPECT_EQ(registryText(), before);
  }
}

TEST_F(VaultRegistryChangesTest, AFailedFileDeletionLeavesTheRegistryUnchanged) {
  add("Erster");
  // A second vault is needed, since removing the last one is refused before its files matter.
  VaultMeta second = add("Zweiter");
  // A backup path that cannot be removed: a folder with content.
  fs::path backup = vaultFilePath(second.id).string() + ".backup";
  fs::create_directories(backup / "inhalt");
  std::string before = registryText();

  std::string failure = failureOf(removeVaultRegistryEntry(second.id));
  // Only the beginning is compared, because the rest of the message depends on the cause. The
  // unchanged registry shows that a record is not dropped when its files could not be deleted.
  EXPECT_EQ(failure.rfind("LocalStorageException: Fehler beim Löschen der Tresor-Datei: ", 0), 0u)
      << failure;
  EXPECT_EQ(registryText(), before);
}

TEST_F(VaultRegistryChangesTest, ChangesStartedTogetherAllReachTheFile) {
  VaultMeta first = add("Erster");
  struct Progress {
    int ended = 0;
    bool allEnded = false;
  };
  auto progress = std::make_shared<Progress>();
  // Neither lambda captures anything; what they need arrives as parameters, which are kept in the
  // coroutine frame. The closures may therefore go away while the tasks are still running.
  auto counted = [](platform::Task<void> change,
                    std::shared_ptr<Progress> counter) -> platform::Task<void> {
    co_await change;
    // Counts first and compares afterwards, so the flag turns true with the third change to end.
    counter->allEnded = ++counter->ended == 3;
  };
  auto added = [](std::string name) -> platform::Task<void> {
    co_await addVaultRegistryEntry(std::move(name));
  };
  // All three are started before the main loop runs. Each one changes the whole registry file, so
  // without taking turns a later write could lose an earlier change.
  platform::spawn(counted(added("Zweiter"), progress));
  platform::spawn(counted(renameVaultRegistryEntry(first.id, "Umbenannt"), progress));
  platform::spawn(counted(added("Dritter"), progress));
  testing::iterateMainContextUntil(&progress->allEnded);

  std::vector<VaultMeta> records = registry();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].name, "Umbenannt");
  EXPECT_EQ(records[1].name, "Zweiter");
  EXPECT_EQ(records[2].name, "Dritter");
  // Both additions happen at the same clock time, so distinct ids show that the second saw the
  // first one's record.
  EXPECT_NE(records[1].id, records[2].id);
}

TEST_F(VaultRegistryChangesTest, SavingWritesTheGivenList) {
  VaultMeta first = add("Erster");
  VaultMeta second = add("Zweiter");
  second.isDefault = true;
  first.isDefault = false;
  // Order and default flags are swapped together, and both must come back as given, without
  // sorting or moving the flag.
  runUntilComplete(saveVaultRegistry({second, first}));
  EXPECT_EQ(registry(), (std::vector<VaultMeta>{second, first}));
}

}  // namespace
}  // namespace brimlode::core
