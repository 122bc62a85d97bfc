/*
 * Exercises how vault files are named, written and read in a temporary home. Ids become paths
 * through a strict check; a write first turns the current file into the backup, then puts the new
 * content in a temporary file and renames it into place; a read gives no value for a missing file
 * and a LocalStorageException for one it cannot use. Disk faults, links, folders and special files
 * are planted to check that the vault file and its backup each keep one complete version.
 */
#include "core/storage/vault_storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "core/records/exceptions.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/file_text.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"

namespace brimlode::core {
namespace {

namespace fs = std::filesystem;
using testing::runUntilComplete;

// stat follows links. A path it cannot examine gives 0, which matches none of the expected modes,
// so a missing file fails the comparison.
unsigned modeOf(const fs::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

VaultFile envelope(const std::string& data) {
  VaultFile file;
  file.data = data;
  return file;
}

// The message of the LocalStorageException the task fails with.
template <typename T>
std::string failureOf(platform::Task<T> task) {
  try {
    runUntilComplete(std::move(task));
  } catch (const LocalStorageException& error) {
    return error.message();
  }
  // A task that succeeds gives this fixed text, which a caller can compare to show that no failure
  // came.
  return "(no LocalStorageException)";
}

class VaultStorageTest : public ::testing::Test {
 protected:
  testing::TempHome home_;
};

// Asking for the directory is enough to create it, closed to all but the owner. The id of 64
// characters sits at the length limit: the next test sees 65 refused.
TEST_F(VaultStorageTest, PathsLieInThePrivateVaultDirectory) {
  fs::path directory = home_.documents() / "Brimlode";
  EXPECT_EQ(vaultDirectory(), directory);
  EXPECT_EQ(modeOf(directory), 0700u);
  EXPECT_EQ(defaultVaultFilePath(), directory / "default.brimlode");
  EXPECT_EQ(vaultFilePath("default"), directory / "default.brimlode");
  EXPECT_EQ(vaultFilePath("0b7e5c1a-8d2f-4c3e-9a6b-1f2e3d4c5b6a"),
            directory / "0b7e5c1a-8d2f-4c3e-9a6b-1f2e3d4c5b6a.brimlode");
  EXPECT_EQ(vaultFilePath(std::string(64, 'A')), directory / (std::string(64, 'A') + ".brimlode"));
}

// Separators, dots, spaces, control characters and non-ASCII letters are refused, and so is an
// empty id. The id with an inner NUL is built with its length, as it would otherwise end after the
// a and be valid.
TEST_F(VaultStorageTest, IdsThatCouldLeaveTheDirectoryAreRefused) {
  for (const std::string& id :
       std::vector<std::string>{"", "..", "../default", "a/b", "a.b", "/etc/passwd", "a b", "ä",
                                "x\n", std::string(65, 'a'), std::string("a\0b", 3)}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(isValidVaultId(id));
    try {
      vaultFilePath(id);
      ADD_FAILURE() << "accepted";
    } catch (const LocalStorageException& error) {
      EXPECT_EQ(error.message(), "Ungültige Tresor-ID.");
    }
  }
}

// The first write has nothing to back up and creates no backup; the second leaves the version it
// replaced there.
TEST_F(VaultStorageTest, SecondWriteKeepsTheFirstVersionAsBackup) {
  fs::path path = vaultFilePath("default");
  fs::path backup = path.string() + ".backup";
  runUntilComplete(writeVaultFile(path, envelope("Zmlyc3Q=")));
  EXPECT_TRUE(vaultFileExists(path));
  EXPECT_FALSE(fs::exists(backup));
  std::string first = testing::readFileText(path);
  EXPECT_EQ(first, envelope("Zmlyc3Q=").toJsonText());

  runUntilComplete(writeVaultFile(path, envelope("c2Vjb25k")));
  EXPECT_EQ(testing::readFileText(backup), first);
  EXPECT_EQ(testing::readFileText(path), envelope("c2Vjb25k").toJsonText());
  EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_EQ(modeOf(backup), 0600u);

  std::optional<VaultFile> read = runUntilComplete(readVaultFile(path));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->toJsonText(), envelope("c2Vjb25k").toJsonText());
}

TEST_F(VaultStorageTest, WriteCreatesMissingFolders) {
  fs::path path = vaultFilePath("fresh");
  // The path is computed first because asking for it can create the folder; with the folder gone,
  // the write has to create it itself.
  fs::remove_all(vaultDirectory());
  runUntilComplete(writeVaultFile(path, envelope("AA==")));
  EXPECT_EQ(testing::readFileText(path), envelope("AA==").toJsonText());
}

// The names beside the vault file other than its backup: none may be left behind.
std::vector<std::string> strayFiles(const fs::path& path) {
  std::vector<std::string> stray;
  const std::string file = path.filename().string();
  for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path())) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(file) && name != file && name != file + ".backup") {
      stray.push_back(name);
    }
  }
  return stray;
}

// A hard link makes the old file the backup without copying, so the one file flush goes to the new
// content, and the folder flush comes after both renames.
TEST_F(VaultStorageTest, TheBackupIsTheOldFileItselfAndEachWriteFlushesOnceAndTheFolderOnce) {
  fs::remove_all(vaultDirectory());
  fs::path path = vaultFilePath("default");
  fs::path backup = path.string() + ".backup";
  runUntilComplete(writeVaultFile(path, envelope("Zmlyc3Q=")));
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  {
    // No fault: the disk only counts.
    testing::FailingFileSystem disk({});
    runUntilComplete(writeVaultFile(path, envelope("c2Vjb25k")));
    EXPECT_EQ(disk.count(testing::FailingFileSystem::Call::syncFile), 1);
    EXPECT_EQ(disk.count(testing::FailingFileSystem::Call::syncDirectory), 1);
  }
  struct stat kept {};
  ASSERT_EQ(stat(backup.c_str(), &kept), 0);
  EXPECT_EQ(kept.st_ino, before.st_ino);  // linked, not rewritten
  // The count rises to two while both names share the old file and falls back to one when the new
  // file is renamed over the vault's name.
  EXPECT_EQ(kept.st_nlink, 1u);
  EXPECT_EQ(testing::readFileText(backup), envelope("Zmlyc3Q=").toJsonText());
  EXPECT_EQ(strayFiles(path), std::vector<std::string>{});
}

// Links wait at the names .tmp and .backup, and writing through either would overwrite the victim.
// The writer uses a longer temporary name and renames its backup over the planted link, since a
// rename replaces a link and does not follow it.
TEST_F(VaultStorageTest, NothingPlantedAtTheCompanionNamesRedirectsAWrite) {
  fs::remove_all(vaultDirectory());
  fs::path path = vaultFilePath("default");
  fs::path backup = path.string() + ".backup";
  fs::path temporary = path.string() + ".tmp";
  fs::path victim = home_.home() / "victim";
  runUntilComplete(writeVaultFile(path, envelope("Zmlyc3Q=")));
  std::string first = testing::readFileText(path);

  testing::writeFileText(victim, "unberührt");
  fs::create_symlink(victim, temporary);
  fs::create_symlink(victim, backup);
  runUntilComplete(writeVaultFile(path, envelope("c2Vjb25k")));
  EXPECT_EQ(testing::readFileText(victim), "unberührt");
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(testing::readFileText(path), envelope("c2Vjb25k").toJsonText());
  EXPECT_FALSE(fs::is_symlink(backup));  // the link itself was replaced, not its target
  EXPECT_EQ(testing::readFileText(backup), first);
  EXPECT_TRUE(fs::is_symlink(temporary));  // not ours: left alone
  // Removed so that the check for stray files at the end counts only what the writer left.
  fs::remove(temporary);

  // A folder at the backup's name stops the write before anything changed.
  fs::remove(backup);
  // A file cannot be renamed over a folder, so the backup step fails. It comes before the new
  // content is written, which is why the vault file keeps its second version.
  fs::create_directories(backup / "inhalt");
  std::string message = failureOf(writeVaultFile(path, envelope("ZHJpdHRl")));
  EXPECT_TRUE(
      message.starts_with("Fehler beim Speichern der Tresor-Datei: FileSystemException: "
                          "Cannot rename file, path = '" +
                          path.string() + ".tmp."))
      << message;
  EXPECT_EQ(testing::readFileText(path), envelope("c2Vjb25k").toJsonText());
  fs::remove_all(backup);
  EXPECT_EQ(strayFiles(path), std::vector<std::string>{});
}

// Each row starts with the second version in the file and the first in the backup, then writes the
// third with faults. Once the new backup is in place it equals the file, so faults between that
// and the last rename leave second and second; earlier faults leave second and first.
TEST_F(VaultStorageTest, AFailingDiskLeavesCompleteVersionsOfTheFileAndItsBackup) {
  using Call = testing::FailingFileSystem::Call;
  using Fault = testing::FailingFileSystem::Fault;
  const std::string first = envelope("Zmlyc3Q=").toJsonText();
  const std::string second = envelope("endlaXRl").toJsonText();
  const std::string third = envelope("ZHJpdHRl").toJsonText();
  const fs::path path = vaultFilePath("default");
  const fs::path backup = path.string() + ".backup";
  const std::string temporary = path.string() + ".tmp.";
  struct Case {
    // In order: the backup is linked and renamed into place, then the new file is written,
    // flushed and renamed, then the folder is flushed. Without hard links the backup is a copy
    // written and flushed first.
    std::vector<Fault> faults;
    std::string operation;  // empty: the write succeeds
    std::string failedPath;
    std::string fileAfter;
    std::string backupAfter;
  };
  // The number in a fault picks the occurrence of the call. Rename 1 moves the backup and rename 2
  // the new file, so the same error gives different backups. EXDEV or EPERM from link leads to the
  // copy instead, whose own write is then write 1, while EIO ends the whole write.
  for (const Case& row : std::vector<Case>{
           {{{Call::link, 1, EIO}}, "Cannot link file", temporary, second, first},
           {{{Call::rename, 1, EACCES}}, "Cannot rename file", temporary, second, first},
           {{{Call::write, 1, ENOSPC}}, "Cannot write file", temporary, second, second},
           {{{Call::syncFile, 1, EIO}}, "Cannot flush file", temporary, second, second},
           {{{Call::rename, 2, EACCES}}, "Cannot rename file", temporary, second, second},
           // The new file has already taken the old one's place when the folder's flush fails.
           {{{Call::syncDirectory, 1, EIO}},
            "Cannot flush directory",
            path.parent_path().string(),
            third,
            second},
           // A file system without hard links gets a copy as the backup.
           {{{Call::link, 1, EXDEV}}, "", "", third, second},
           {{{Call::link, 1, EPERM}, {Call::write, 1, ENOSPC}},
            "Cannot write file",
            temporary,
            second,
            first},
           {{{Call::link, 1, EXDEV}, {Call::syncFile, 1, EIO}},
            "Cannot flush file",
            temporary,
            second,
            first},
       }) {
    SCOPED_TRACE(row.operation + " " + std::to_string(row.faults.size()));
    fs::remove_all(path.parent_path());
    runUntilComplete(writeVaultFile(path, envelope("Zmlyc3Q=")));
    runUntilComplete(writeVaultFile(path, envelope("endlaXRl")));
    {
      testing::FailingFileSystem disk(row.faults);
      std::string message = failureOf(writeVaultFile(path, envelope("ZHJpdHRl")));
      if (row.operation.empty()) {
        EXPECT_EQ(message, "(no LocalStorageException)");
      } else {
        EXPECT_TRUE(message.starts_with(
            "Fehler beim Speichern der Tresor-Datei: FileSystemException: " + row.operation +
            ", path = '" + row.failedPath))
            << message;
      }
    }
    EXPECT_EQ(testing::readFileText(path), row.fileAfter);
    EXPECT_EQ(runUntilComplete(readVaultFile(path))->toJsonText(), row.fileAfter);
    EXPECT_EQ(testing::readFileText(backup), row.backupAfter);
    EXPECT_EQ(modeOf(backup), 0600u);
    EXPECT_EQ(strayFiles(path), std::vector<std::string>{});

    // The same write without faults must now succeed. The backup then holds whatever the file held
    // after the fault, which is the third version in the row where the folder flush failed.
    runUntilComplete(writeVaultFile(path, envelope("ZHJpdHRl")));
    EXPECT_EQ(testing::readFileText(path), third);
    EXPECT_EQ(testing::readFileText(backup), row.fileAfter);
    EXPECT_EQ(strayFiles(path), std::vector<std::string>{});
  }
}

TEST_F(VaultStorageTest, ReadingReportsWhatIsWrongWithTheFile) {
  fs::path path = vaultFilePath("broken");
  // A vault file that does not exist is no error; the caller gets no value.
  EXPECT_EQ(runUntilComplete(readVaultFile(path)), std::nullopt);

  // Starts from a sound envelope and spoils one field, so the TypeError can come only from
  // version.
  Json wrongType = Json::parse(envelope("AA==").toJsonText());
  wrongType["version"] = "eins";
  struct Case {
    std::string content;
    std::string messageStart;
  };
  const std::string damaged = "Tresor-Datei ist beschädigt (ungültiges Format): ";
  // Blank text counts as empty, not as damaged. In the last row the tail is built with its length
  // of 3 to keep the NUL; a reader that stopped there would accept the envelope before it.
  for (const Case& row : std::vector<Case>{
           {"", "Tresor-Datei ist leer: " + path.string()},
           {"  \n\r\n\t ", "Tresor-Datei ist leer: " + path.string()},
           {"[]", damaged + "FormatException: "},
           {"{\"version\": 1,", damaged + "FormatException: "},
           {"\xff\xfe{}", damaged + "FormatException: "},
           {"{}", damaged},
           {wrongType.dump(), damaged + "TypeError: "},
           // Nesting beyond any record, a number no integer holds, text after the document.
           {"{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"data\":\"\"}",
            damaged + "FormatException: "},
           {R"({"version":1e400})", damaged + "FormatException: "},
           {envelope("AA==").toJsonText() + std::string("\0{}", 3), damaged + "FormatException: "},
       }) {
    SCOPED_TRACE(row.content);
    testing::writeFileText(path, row.content);
    std::string message = failureOf(readVaultFile(path));
    EXPECT_TRUE(message.starts_with(row.messageStart)) << message;
    if (row.messageStart.starts_with("Tresor-Datei ist leer")) {
      EXPECT_EQ(message, row.messageStart);
    }
  }

  fs::remove(path);
  fs::create_directories(path);  // reading a directory is an I/O error
  std::string message = failureOf(readVaultFile(path));
  EXPECT_TRUE(message.starts_with("Fehler beim Lesen der Tresor-Datei: FileSystemException: "))
      << message;
  EXPECT_FALSE(vaultFileExists(path));
}

// The type check applies to what a link leads to: a link to a device is refused, one to a regular
// vault file opens.
TEST_F(VaultStorageTest, OnlyRegularFilesOfASaneSizeAreRead) {
  fs::path path = vaultFilePath("hostile");
  fs::path aside = home_.home() / "aside";
  const std::string refused = "Fehler beim Lesen der Tresor-Datei: FileSystemException: ";
  struct Case {
    std::string what;
    std::function<void()> plant;
    std::string messageStart;
  };
  for (const Case& row : std::vector<Case>{
           // Neither may wait for a writer or read for ever.
           {"fifo", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
            refused + "Not a regular file, path = '" + path.string() + "'"},
           {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); },
            refused + "Not a regular file, path = '" + path.string() + "'"},
           {"sparse file above the limit",
            [&] {
              testing::writeFileText(path, "{");
              // One byte above 128 MiB, 134217729 bytes in all. Growing the file this way normally
              // leaves a hole, so the test need not write that much data.
              fs::resize_file(path, (uintmax_t{128} << 20) + 1);
            },
            refused + "File too large, path = '" + path.string() + "'"},
           // A vault file the user keeps elsewhere through a link still opens.
           {"link to a vault file",
            [&] {
              testing::writeFileText(aside, envelope("AA==").toJsonText());
              fs::create_symlink(aside, path);
            },
            ""},
       }) {
    SCOPED_TRACE(row.what);
    // Removes a link itself and not its target; on the first row there is nothing to remove, which
    // is no error.
    fs::remove(path);
    row.plant();
    if (row.messageStart.empty()) {
      EXPECT_EQ(runUntilComplete(readVaultFile(path))->toJsonText(), envelope("AA==").toJsonText());
    } else {
      std::string message = failureOf(readVaultFile(path));
      EXPECT_TRUE(message.starts_with(row.messageStart)) << message;
    }
  }
}

}  // namespace
}  // namespace brimlode::core
