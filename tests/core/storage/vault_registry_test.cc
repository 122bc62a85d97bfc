/*
 * Drives the vault registry, the list of vault records kept as vaults.json in the vault directory,
 * through its load, write, rename, update and remove calls. Tests plant a file or a fault, run the
 * coroutine to its end on the main loop, then check both what it returned and what lies on disk.
 * Two rules run through them: a rewrite leaves either the old or the new registry complete, and a
 * damaged registry is kept aside before another takes its place.
 */
#include "core/storage/vault_registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "core/records/exceptions.h"
#include "core/storage/vault_registry_changes.h"
#include "core/storage/vault_storage.h"
#include "platform/async/spawn.h"
#include "platform/file_system_error.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/file_text.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::core {
namespace {

namespace fs = std::filesystem;
using testing::runUntilComplete;

std::vector<std::string> idsOf(const std::vector<VaultMeta>& records) {
  std::vector<std::string> ids;
  for (const VaultMeta& record : records) ids.push_back(record.id);
  return ids;
}

VaultMeta record(const std::string& id, const std::string& name) {
  VaultMeta meta;
  meta.id = id;
  meta.name = name;
  return meta;
}

// The clock is a member, so TearDown must take the pointer back before the fixture is destroyed; a
// pointer left behind would dangle for whatever runs next.
class VaultRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::setCurrentClock(&clock_); }
  void TearDown() override { platform::setCurrentClock(nullptr); }

  fs::path registryPath() { return vaultDirectory() / "vaults.json"; }
  // Only the existence of this file matters to the registry: {} is no valid vault file, yet the
  // tests expect the default record to be rebuilt because of it.
  void createDefaultVault() { testing::writeFileText(defaultVaultFilePath(), "{}"); }
  // The files in the vault directory besides the default vault.
  std::vector<std::string> otherFiles() {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(vaultDirectory())) {
      std::string name = item.path().filename().string();
      if (name != "default.brimlode") names.push_back(name);
    }
    // Directory iteration has no defined order, so the names are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TempHome home_;
  testing::VirtualClock clock_;
};

// Of the six elements only default and x3 are usable: x1 has no name, 7 is no object, ../outside
// is no valid id, and x2 has a string where a bool belongs. Loading passes over those four and
// leaves the file byte for byte as it was.
TEST_F(VaultRegistryTest, InvalidElementsAreSkippedWithoutRewriting) {
  const std::string text =
      R"({"vaults":[{"id":"default","name":"Standard","isDefault":true},)"
      R"({"id":"x1"},7,{"id":"../outside","name":"Böse"},{"id":"x2","name":"Arbeit","isShared":"ja"},)"
      R"({"id":"x3","name":"Privat","createdAt":"2024-05-06T07:08:09.123"}]})";
  testing::writeFileText(registryPath(), text);
  std::vector<VaultMeta> records = runUntilComplete(loadVaultRegistry());
  EXPECT_EQ(idsOf(records), (std::vector<std::string>{"default", "x3"}));
  EXPECT_TRUE(records[0].isDefault);
  EXPECT_EQ(records[1].name, "Privat");
  EXPECT_EQ(testing::readFileText(registryPath()), text);

  // A record that is sound but whose id names no file is never used, nor dropped by a rewrite.
  runUntilComplete(renameVaultRegistryEntry("x3", "Neu"));
  runUntilComplete(removeVaultRegistryEntry("x3"));
  Json rewritten = Json::parse(testing::readFileText(registryPath()));
  // The rewrites drop x1, 7 and x2, which cannot be read as records, and the removal takes out x3,
  // so of six elements default and ../outside remain.
  ASSERT_EQ(rewritten["vaults"].size(), 2u);
  EXPECT_EQ(rewritten["vaults"][0]["id"], "default");
  EXPECT_EQ(rewritten["vaults"][1].dump(), R"({"id":"../outside","name":"Böse"})");
  EXPECT_EQ(idsOf(runUntilComplete(loadVaultRegistry())), std::vector<std::string>{"default"});
  EXPECT_FALSE(fs::exists(vaultDirectory() / "../outside.brimlode"));
}

// A full disk must not hide the vault: the load hands back the rebuilt record although its write
// failed, and leaves no partial file.
TEST_F(VaultRegistryTest, ARebuiltRegistryThatCannotBeWrittenIsStillGivenAndWrittenLater) {
  createDefaultVault();
  std::vector<VaultMeta> records;
  {
    // The arguments name the call to fail, which occurrence of it, and the errno. The block ends
    // the fault before the rename below, which has to reach the disk.
    testing::FailingFileSystem disk(testing::FailingFileSystem::Call::write, 1, ENOSPC);
    records = runUntilComplete(loadVaultRegistry());
  }
  EXPECT_EQ(idsOf(records), std::vector<std::string>{"default"});
  EXPECT_EQ(otherFiles(), std::vector<std::string>{});

  // There is still no registry on disk here, so the rename has to start from the rebuilt default
  // record and write it out with the new name.
  runUntilComplete(renameVaultRegistryEntry("default", "Privat"));
  records = runUntilComplete(loadVaultRegistry());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, "Privat");
  EXPECT_TRUE(records[0].isDefault);
  EXPECT_EQ(otherFiles(), std::vector<std::string>{"vaults.json"});
}

TEST_F(VaultRegistryTest, MissingRegistryIsRebuiltOnlyWhenTheDefaultVaultExists) {
  EXPECT_TRUE(runUntilComplete(loadVaultRegistry()).empty());
  EXPECT_FALSE(fs::exists(registryPath()));

  createDefaultVault();
  std::vector<VaultMeta> records = runUntilComplete(loadVaultRegistry());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, "default");
  EXPECT_EQ(records[0].name, "Standard");
  EXPECT_TRUE(records[0].isDefault);
  EXPECT_FALSE(records[0].isShared);
  EXPECT_FALSE(records[0].isFirmVault);
  // Equality with a second call of now() holds because the virtual clock stands still between the
  // two.
  EXPECT_EQ(records[0].createdAt, platform::DateTime::now());
  Json expected = Json::object();
  expected["vaults"] = Json::array({records[0].toJson()});
  EXPECT_EQ(testing::readFileText(registryPath()), expected.dump());
  struct stat info {};
  ASSERT_EQ(stat(registryPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Covers cut-off text, a root that is no object, vaults that is no list, nesting 100000 levels
// deep, and a number too large for a double. The last spoils the whole document although it sits
// inside one element, whereas an element that is merely unusable is skipped.
TEST_F(VaultRegistryTest, DamagedRegistryIsKeptAsideBeforeTheStandardRecordReplacesIt) {
  const std::string deep =
      "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"vaults\":[]}";
  for (const std::string& broken : {std::string("{\"vaults\": ["), std::string("[]"),
                                   std::string(R"({"vaults":"alle"})"), deep,
                                   std::string(R"({"vaults":[{"id":"a","name":"A","n":1e400}]})")}) {
    SCOPED_TRACE(broken.substr(0, 60));
    fs::remove_all(vaultDirectory());
    testing::writeFileText(registryPath(), broken);
    // As long as there is no default vault, the load has no record to put in its place and leaves
    // the damaged file where it is.
    EXPECT_TRUE(runUntilComplete(loadVaultRegistry()).empty());
    EXPECT_EQ(testing::readFileText(registryPath()), broken);
    EXPECT_EQ(otherFiles(), std::vector<std::string>{"vaults.json"});

    createDefaultVault();
    EXPECT_EQ(idsOf(runUntilComplete(loadVaultRegistry())), std::vector<std::string>{"default"});
    EXPECT_EQ(otherFiles(),
              (std::vector<std::string>{"vaults.json", "vaults.json.corrupt-1700000000000"}));
    EXPECT_EQ(testing::readFileText(vaultDirectory() / "vaults.json.corrupt-1700000000000"),
              broken);
  }
}

// writeVaultRegistry gets a complete new list and needs no record from the old file, yet still has
// to move a damaged one aside before it writes.
TEST_F(VaultRegistryTest, ADamagedRegistryIsKeptAsideByEveryWriter) {
  const std::string broken = "{\"vaults\": [";
  testing::writeFileText(registryPath(), broken);
  ASSERT_TRUE(runUntilComplete(loadVaultRegistry()).empty());

  runUntilComplete(writeVaultRegistry(vaultDirectory(), {record("neu", "Neu")}));
  EXPECT_EQ(otherFiles(),
            (std::vector<std::string>{"vaults.json", "vaults.json.corrupt-1700000000000"}));
  EXPECT_EQ(testing::readFileText(vaultDirectory() / "vaults.json.corrupt-1700000000000"), broken);
  EXPECT_EQ(idsOf(runUntilComplete(loadVaultRegistry())), std::vector<std::string>{"neu"});

  // A sound registry is simply replaced.
  runUntilComplete(writeVaultRegistry(vaultDirectory(), {record("zwei", "Zwei")}));
  EXPECT_EQ(otherFiles().size(), 2u);
}

// The default vault exists, so a rebuild would be possible; an absent key, a null or an empty list
// must not trigger one, because these are sound registries with no entries.
TEST_F(VaultRegistryTest, ObjectWithoutVaultsIsAnEmptyRegistry) {
  createDefaultVault();
  for (const std::string text : {"{}", R"({"vaults":null})", R"({"vaults":[]})"}) {
    SCOPED_TRACE(text);
    testing::writeFileText(registryPath(), text);
    EXPECT_TRUE(runUntilComplete(loadVaultRegistry()).empty());
    EXPECT_EQ(testing::readFileText(registryPath()), text);
  }
}

// A registry that cannot be read is not treated as damaged: load and update throw, and whatever
// sits at its name stays there instead of being moved aside or rebuilt.
TEST_F(VaultRegistryTest, UnreadableRegistryFailsAndNothingIsWritten) {
  createDefaultVault();
  // Neither is read: a folder, and a FIFO that would wait for a writer for ever.
  for (const fs::file_type type : {fs::file_type::directory, fs::file_type::fifo}) {
    SCOPED_TRACE(static_cast<int>(type));
    fs::remove_all(registryPath());
    if (type == fs::file_type::directory) {
      fs::create_directories(registryPath());
    } else {
      ASSERT_EQ(mkfifo(registryPath().c_str(), 0600), 0);
    }
    EXPECT_THROW(runUntilComplete(loadVaultRegistry()), platform::FileSystemError);
    EXPECT_THROW(runUntilComplete(updateVaultRegistryEntry(record("default", "Neu"))),
                 platform::FileSystemError);
    EXPECT_EQ(fs::symlink_status(registryPath()).type(), type);
    EXPECT_EQ(otherFiles(), std::vector<std::string>{"vaults.json"});
  }
}

TEST_F(VaultRegistryTest, UpdateReplacesTheRecordWithTheSameId) {
  runUntilComplete(
      writeVaultRegistry(vaultDirectory(), {record("a", "Eins"), record("b", "Zwei")}));
  VaultMeta renamed = record("b", "Arbeit");
  renamed.userId = "user-7";
  runUntilComplete(updateVaultRegistryEntry(renamed));
  std::vector<VaultMeta> records = runUntilComplete(loadVaultRegistry());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "Eins");
  EXPECT_EQ(records[1].name, "Arbeit");
  EXPECT_EQ(records[1].userId, "user-7");
}

TEST_F(VaultRegistryTest, UpdateOfAnUnknownIdFailsAndChangesNothing) {
  runUntilComplete(writeVaultRegistry(vaultDirectory(), {record("a", "Eins")}));
  std::string before = testing::readFileText(registryPath());
  try {
    runUntilComplete(updateVaultRegistryEntry(record("zzz", "Fremd")));
    FAIL() << "no failure";
  } catch (const LocalStorageException& error) {
    EXPECT_EQ(error.message(), "Tresor nicht gefunden.");
  }
  EXPECT_EQ(testing::readFileText(registryPath()), before);
}

// Writing through the link would overwrite the victim, and renaming the link into place would turn
// the registry into a link. The writer uses another temporary name, so the link is still there at
// the end.
TEST_F(VaultRegistryTest, ALinkPlantedAtTheTemporaryNameRedirectsNothing) {
  runUntilComplete(writeVaultRegistry(vaultDirectory(), {record("a", "Eins")}));
  const fs::path victim = home_.home() / "victim";
  testing::writeFileText(victim, "unberührt");
  fs::create_symlink(victim, registryPath().string() + ".tmp");
  runUntilComplete(updateVaultRegistryEntry(record("a", "Neu")));
  EXPECT_EQ(testing::readFileText(victim), "unberührt");
  EXPECT_FALSE(fs::is_symlink(registryPath()));
  EXPECT_EQ(runUntilComplete(loadVaultRegistry()).at(0).name, "Neu");
  EXPECT_EQ(otherFiles(), (std::vector<std::string>{"vaults.json", "vaults.json.tmp"}));
}

TEST_F(VaultRegistryTest, AFailingDiskLeavesOneCompleteRegistry) {
  using Call = testing::FailingFileSystem::Call;
  const std::string temporary = registryPath().string() + ".tmp.";
  struct Case {
    Call call;
    int error;
    std::string operation;
    std::string failedPath;
  };
  // Rows follow the order of the steps: write the temporary file, flush it, rename it over the
  // registry, flush the folder. A fault in the first three must leave the old registry, as the
  // rename is what makes the new one visible.
  for (const Case& row : {
           Case{Call::write, ENOSPC, "Cannot write file", temporary},
           Case{Call::syncFile, EIO, "Cannot flush file", temporary},
           Case{Call::rename, EACCES, "Cannot rename file", temporary},
           Case{Call::syncDirectory, EIO, "Cannot flush directory",
                vaultDirectory().string() + "'"},
       }) {
    SCOPED_TRACE(row.operation);
    fs::remove_all(vaultDirectory());
    runUntilComplete(writeVaultRegistry(vaultDirectory(), {record("a", "Eins")}));
    const std::string before = testing::readFileText(registryPath());
    {
      testing::FailingFileSystem disk(row.call, 1, row.error);
      try {
        runUntilComplete(updateVaultRegistryEntry(record("a", "Neu")));
        ADD_FAILURE() << "no failure";
      } catch (const platform::FileSystemError& error) {
        EXPECT_EQ(error.errorNumber(), row.error);
        EXPECT_TRUE(error.message().starts_with(row.operation + ", path = '" + row.failedPath))
            << error.message();
      }
    }
    // Only a failed flush of the folder comes after the new registry has taken the old one's
    // place.
    const bool replaced = row.call == Call::syncDirectory;
    if (!replaced) {
      EXPECT_EQ(testing::readFileText(registryPath()), before);
    }
    std::vector<VaultMeta> records = runUntilComplete(loadVaultRegistry());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, replaced ? "Neu" : "Eins");
    EXPECT_EQ(otherFiles(), std::vector<std::string>{"vaults.json"});

    runUntilComplete(updateVaultRegistryEntry(record("a", "Zwei")));
    EXPECT_EQ(runUntilComplete(loadVaultRegistry()).at(0).name, "Zwei");
    EXPECT_EQ(otherFiles(), std::vector<std::string>{"vaults.json"});
  }
}

// An update changes one record but writes the whole list back. If both read before either wrote,
// the later write would bring back the other's old name, so the updates have to run one after the
// other.
TEST_F(VaultRegistryTest, UpdatesStartedTogetherBothReachTheFile) {
  runUntilComplete(
      writeVaultRegistry(vaultDirectory(), {record("a", "Eins"), record("b", "Zwei")}));
  struct Outcome {
    bool done = false;
    bool failed = false;
  };
  // The outcomes go by pointer into coroutines that outlive the statement starting them, so they
  // must live until both are done. done is set last and also after a failure, otherwise the wait
  // below would never end.
  auto update = [](VaultMeta meta, Outcome* outcome) -> platform::Task<void> {
    try {
      co_await updateVaultRegistryEntry(std::move(meta));
    } catch (const std::exception&) {
      outcome->failed = true;
    }
    outcome->done = true;
  };
  Outcome first;
  Outcome second;
  platform::spawn(update(record("a", "Erster"), &first));
  platform::spawn(update(record("b", "Zweiter"), &second));
  testing::iterateMainContextUntil(&second.done);
  EXPECT_TRUE(first.done);
  EXPECT_FALSE(first.failed);
  EXPECT_FALSE(second.failed);

  std::vector<VaultMeta> records = runUntilComplete(loadVaultRegistry());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "Erster");
  EXPECT_EQ(records[1].name, "Zweiter");
}

}  // namespace
}  // namespace brimlode::core
