/*
 * Tests the JSON-backed Preferences store through both its getters and the bytes it leaves on
 * disk. A second Preferences object on the same path stands in for a restart, since it can know
 * only what the first one wrote. The later cases damage or block the file, or make one file system
 * call fail, and then check that memory and disk still agree and that no data is lost or half
 * written. The fixture gives each case its own temporary folder.
 */
#include "platform/preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "platform/brimlode_exception.h"
#include "platform/file_system_error.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_home.h"

namespace brimlode::platform {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
 protected:
  // Lists the whole folder, so a leftover temporary file or an unexpected copy shows up as an
  // extra name.
  std::vector<std::string> filesInFolder() const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(file_.parent_path())) {
      names.push_back(item.path().filename().string());
    }
    return names;
  }

  testing::TempDir dir_;
  // The "prefs" folder does not exist yet, so the first write has to create it; cases that place a
  // file there themselves create it first.
  fs::path file_ = dir_.path() / "prefs" / "preferences.json";
};

TEST_F(PreferencesTest, TypedValuesSurviveARestartInAPrivateFile) {
  {
    Preferences preferences(file_);
    preferences.setBool("flag", true);
    preferences.setInt("count", 3);
    // A whole number stored as a double must come back as a double, although 3.0 and 3 are easily
    // confused in JSON and reading an int as a double is a TypeError.
    preferences.setDouble("ratio", 3.0);
    preferences.setString("theme_mode", "light");
    preferences.setStringList("queue", {"a", "", "ü"});
    preferences.setString("gone", "x");
    preferences.remove("gone");
  }
  Preferences reopened(file_);
  EXPECT_EQ(reopened.getBool("flag"), true);
  EXPECT_EQ(reopened.getInt("count"), 3);
  EXPECT_EQ(reopened.getDouble("ratio"), 3.0);
  EXPECT_EQ(reopened.getString("theme_mode"), "light");
  EXPECT_EQ(reopened.getStringList("queue"), (Preferences::StringList{"a", "", "ü"}));
  EXPECT_FALSE(reopened.containsKey("gone"));
  EXPECT_EQ(reopened.getString("missing"), std::nullopt);

  struct stat info {};
  ASSERT_EQ(stat(file_.c_str(), &info), 0);
  // Only the owner may read or write the file; the mask drops the file type bits from st_mode.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(file_.string() + ".tmp"));
}

TEST_F(PreferencesTest, ReadingAnotherTypeIsATypeError) {
  Preferences preferences(file_);
  preferences.setInt("count", 3);
  preferences.setDouble("ratio", 0.5);
  // The text "true" must not be converted to a bool on reading.
  preferences.setString("text", "true");
  preferences.setStringList("list", {"1"});
  preferences.setBool("flag", false);
  EXPECT_THROW(preferences.getDouble("count"), TypeError);
  EXPECT_THROW(preferences.getInt("ratio"), TypeError);
  EXPECT_THROW(preferences.getBool("text"), TypeError);
  EXPECT_THROW(preferences.getString("list"), TypeError);
  EXPECT_THROW(preferences.getStringList("flag"), TypeError);
  try {
    preferences.getBool("count");
    FAIL();
  } catch (const TypeError& error) {
    EXPECT_EQ(error.toString(), "TypeError: preference \"count\" is of type int, not bool");
  }
}

TEST_F(PreferencesTest, EnumeratesKeysByPrefix) {
  Preferences preferences(file_);
  preferences.setString("brimlode_pending_firm_delete_b", "b");
  preferences.setString("brimlode_pending_firm_delete_a", "a");
  // These two keys are near misses: one differs from the prefix in its last letters, the other is
  // shorter than the prefix.
  preferences.setString("brimlode_pending_firm_deletx", "no");
  preferences.setString("brimlode_pending", "no");
  // The keys were written b first, then a, but are expected in sorted order.
  EXPECT_EQ(preferences.keysWithPrefix("brimlode_pending_firm_delete_"),
            (std::vector<std::string>{"brimlode_pending_firm_delete_a",
                                      "brimlode_pending_firm_delete_b"}));
  EXPECT_TRUE(preferences.keysWithPrefix("zzz").empty());
}

TEST_F(PreferencesTest, ReadModifyWritesBuildOnEachOther) {
  Preferences preferences(file_);
  for (int i = 0; i < 3; ++i) {
    Preferences::StringList list =
        preferences.getStringList("list").value_or(Preferences::StringList{});
    list.push_back(std::to_string(i));
    preferences.setStringList("list", list);
  }
  // A new object reads the list from disk, so all three rounds must have been saved, not just kept
  // in memory.
  EXPECT_EQ(Preferences(file_).getStringList("list"), (Preferences::StringList{"0", "1", "2"}));
}

TEST_F(PreferencesTest, UndecodableFileIsKeptAsideAndTheStoreStartsEmpty) {
  for (const std::string content :
       {"{broken", "[1, 2]", R"({"a": null})", R"({"a": [1]})", R"({"a": {}})", "\xff\xfe"}) {
    SCOPED_TRACE(content);
    // Clears the copy set aside in the previous round, so that exactly one is expected below.
    fs::remove_all(dir_.path() / "prefs");
    fs::create_directories(dir_.path() / "prefs");
    testing::writeFileText(file_, content);
    Preferences preferences(file_);
    EXPECT_FALSE(preferences.containsKey("a"));
    preferences.setBool("fresh", true);

    std::vector<fs::path> aside;
    for (const auto& item : fs::directory_iterator(dir_.path() / "prefs")) {
      if (item.path().filename().string().starts_with("preferences.json.corrupt-")) {
        aside.push_back(item.path());
      }
    }
    ASSERT_EQ(aside.size(), 1u);
    // The copy must match byte for byte, so the user's old data can still be recovered after the
    // store has started afresh.
    EXPECT_EQ(testing::readFileText(aside[0]), content);
    EXPECT_EQ(testing::readFileText(file_), R"({"fresh":true})");
  }
}

TEST_F(PreferencesTest, UnreadableFileFailsEveryAccessAndIsNotReplaced) {
  fs::create_directories(file_);  // reading a directory is an I/O error
  Preferences preferences(file_);
  EXPECT_THROW(preferences.getBool("a"), FileSystemError);
  // A file that cannot be read may still hold good data, so writing must fail too instead of
  // putting a nearly empty store in its place.
  EXPECT_THROW(preferences.setBool("a", true), FileSystemError);
  EXPECT_TRUE(fs::is_directory(file_));
}

TEST_F(PreferencesTest, ValuesThatCannotBeStoredAreNotKept) {
  Preferences preferences(file_);
  preferences.setInt("count", 1);
  // JSON has no NaN. The failed set must leave neither the key in memory nor a changed file, so
  // {"count":1} stays as it was.
  EXPECT_THROW(preferences.setDouble("ratio", NAN), FormatError);
  EXPECT_FALSE(preferences.containsKey("ratio"));
  EXPECT_EQ(testing::readFileText(file_), R"({"count":1})");
}

TEST_F(PreferencesTest, OnlyARegularFileIsRead) {
  fs::create_directories(file_.parent_path());
  ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0);  // must not wait for a writer
  Preferences preferences(file_);
  try {
    preferences.getBool("a");
    ADD_FAILURE() << "no failure";
  } catch (const FileSystemError& error) {
    EXPECT_TRUE(error.message().starts_with("Not a regular file, path = '" + file_.string()))
        << error.message();
  }
}

// One row of the disk failure table: the call that fails, the errno it reports, and the operation
// and path the error message must begin with.
struct WriteFault {
  testing::FailingFileSystem::Call call;
  int error;
  std::string operation;
  std::string failedPath;
};

TEST_F(PreferencesTest, AFailingDiskLeavesOneCompleteFileAndValuesThatMatchIt) {
  using Call = testing::FailingFileSystem::Call;
  // Ends in a dot because the rest of the temporary name is not fixed; the message is therefore
  // compared only up to here.
  const std::string temporary = file_.string() + ".tmp.";
  const std::string before = R"({"count":1})";
  const std::string after = R"({"count":2})";
  for (const WriteFault& row : {
           WriteFault{Call::write, ENOSPC, "Cannot write file", temporary},
           WriteFault{Call::syncFile, EIO, "Cannot flush file", temporary},
           WriteFault{Call::rename, EACCES, "Cannot rename file", temporary},
           WriteFault{Call::syncDirectory, EIO, "Cannot flush directory",
                      file_.parent_path().string() + "'"},
       }) {
    SCOPED_TRACE(row.operation);
    fs::remove_all(file_.parent_path());
    Preferences preferences(file_);
    preferences.setInt("count", 1);
    {
      // The fault is limited to this block, so the checks and the write after it run on a working
      // disk.
      testing::FailingFileSystem disk(row.call, 1, row.error);
      try {
        preferences.setInt("count", 2);
        ADD_FAILURE() << "no failure";
      } catch (const FileSystemError& error) {
        EXPECT_EQ(error.errorNumber(), row.error);
        EXPECT_TRUE(error.message().starts_with(row.operation + ", path = '" + row.failedPath))
            << error.message();
      }
    }
    // Only a failed flush of the folder comes after the new file has taken the old one's place.
    const bool replaced = row.call == Call::syncDirectory;
    EXPECT_EQ(testing::readFileText(file_), replaced ? after : before);
    // After a failed rename, for example, the file still says 1 and the getter must say 1 as well;
    // after a failed folder flush both say 2, even though setInt threw.
    EXPECT_EQ(preferences.getInt("count"), replaced ? 2 : 1);
    EXPECT_EQ(Preferences(file_).getInt("count"), replaced ? 2 : 1);
    // The preferences file must be the only entry, so a failed write has to remove its temporary
    // file.
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{file_.filename().string()});

    // The same object must remain usable after the error.
    preferences.setInt("count", 3);
    EXPECT_EQ(testing::readFileText(file_), R"({"count":3})");
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{file_.filename().string()});
  }
}

TEST(SharedPreferencesTest, LivesInTheApplicationSupportFolder) {
  // Set up before shared() is called, because the path checked below lies in this temporary home.
  testing::TempHome home;
  Preferences::shared().setString("theme_mode", "dark");
  EXPECT_EQ(testing::readFileText(home.dataHome() / "de.pellix.brimlode" / "preferences.json"),
            R"({"theme_mode":"dark"})");
}

}  // namespace
}  // namespace brimlode::platform
