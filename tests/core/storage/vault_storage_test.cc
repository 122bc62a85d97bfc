#include "core/storage/vault_storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "core/records/exceptions.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/file_text.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"

namespace brimlode::core {
namespace {

namespace fs = std::filesystem;
using testing::runUntilComplete;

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
  return "(no LocalStorageException)";
}

class VaultStorageTest : public ::testing::Test {
 protected:
  testing::TempHome home_;
};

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
  fs::remove_all(vaultDirectory());
  runUntilComplete(writeVaultFile(path, envelope("AA==")));
  EXPECT_EQ(testing::readFileText(path), envelope("AA==").toJsonText());
}

TEST_F(VaultStorageTest, FailedWriteLeavesThePreviousCompleteFile) {
  fs::path path = vaultFilePath("default");
  runUntilComplete(writeVaultFile(path, envelope("Zmlyc3Q=")));
  std::string first = testing::readFileText(path);
  // A directory where a companion file would go makes that step fail (even for root).
  for (const char* blocked : {".tmp", ".backup"}) {
    SCOPED_TRACE(blocked);
    fs::path obstacle = path.string() + blocked;
    fs::remove(obstacle);
    fs::create_directories(obstacle);
    std::string message = failureOf(writeVaultFile(path, envelope("c2Vjb25k")));
    EXPECT_TRUE(
        message.starts_with("Fehler beim Speichern der Tresor-Datei: FileSystemException: "))
        << message;
    EXPECT_EQ(testing::readFileText(path), first);
    fs::remove_all(obstacle);
  }
}

TEST_F(VaultStorageTest, AFailingDiskLeavesCompleteVersionsOfTheFileAndItsBackup) {
  using Call = testing::FailingFileSystem::Call;
  const std::string second = envelope("endlaXRl").toJsonText();
  const std::string third = envelope("ZHJpdHRl").toJsonText();
  const fs::path path = vaultFilePath("default");
  const fs::path backup = path.string() + ".backup";
  const fs::path temporary = path.string() + ".tmp";
  struct Case {
    Call call;
    int nth;  // the backup is written and flushed before the vault file
    int error;
    std::string operation;
    fs::path failedPath;
    std::string fileAfter;
    std::string backupAfter;  // empty: no backup
  };
  for (const Case& row : {
           Case{Call::write, 1, ENOSPC, "Cannot write file", backup, second, ""},
           Case{Call::syncFile, 1, EIO, "Cannot flush file", backup, second, ""},
           Case{Call::write, 2, ENOSPC, "Cannot write file", temporary, second, second},
           Case{Call::syncFile, 2, EIO, "Cannot flush file", temporary, second, second},
           Case{Call::rename, 1, EACCES, "Cannot rename file", temporary, second, second},
           // The new file has already taken the old one's place when the folder's flush fails.
           Case{Call::syncDirectory, 1, EIO, "Cannot flush directory", path.parent_path(), third,
                second},
       }) {
    SCOPED_TRACE(row.operation + " " + row.failedPath.filename().string());
    fs::remove_all(path.parent_path());
    runUntilComplete(writeVaultFile(path, envelope("Zmlyc3Q=")));
    runUntilComplete(writeVaultFile(path, envelope("endlaXRl")));
    {
      testing::FailingFileSystem disk(row.call, row.nth, row.error);
      std::string message = failureOf(writeVaultFile(path, envelope("ZHJpdHRl")));
      EXPECT_TRUE(message.starts_with(
          "Fehler beim Speichern der Tresor-Datei: FileSystemException: " + row.operation +
          ", path = '" + row.failedPath.string() + "'"))
          << message;
      EXPECT_TRUE(message.ends_with("errno = " + std::to_string(row.error) + ")")) << message;
    }
    EXPECT_EQ(testing::readFileText(path), row.fileAfter);
    EXPECT_EQ(runUntilComplete(readVaultFile(path))->toJsonText(), row.fileAfter);
    EXPECT_EQ(fs::exists(backup), !row.backupAfter.empty());
    EXPECT_EQ(testing::readFileText(backup), row.backupAfter);
    EXPECT_EQ(testing::readFileText(temporary), row.call == Call::rename ? third : "");

    runUntilComplete(writeVaultFile(path, envelope("ZHJpdHRl")));
    EXPECT_EQ(testing::readFileText(path), third);
    EXPECT_EQ(testing::readFileText(backup), row.fileAfter);
    EXPECT_FALSE(fs::exists(temporary));
  }
}

TEST_F(VaultStorageTest, ReadingReportsWhatIsWrongWithTheFile) {
  fs::path path = vaultFilePath("broken");
  EXPECT_EQ(runUntilComplete(readVaultFile(path)), std::nullopt);

  Json wrongType = Json::parse(envelope("AA==").toJsonText());
  wrongType["version"] = "eins";
  struct Case {
    std::string content;
    std::string messageStart;
  };
  const std::string damaged = "Tresor-Datei ist beschädigt (ungültiges Format): ";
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

}  // namespace
}  // namespace brimlode::core
