#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "tests/support/file_text.h"
#include "tests/support/temp_home.h"

namespace brimlode::platform {
namespace {

namespace fs = std::filesystem;

// The names in the folder other than the file and its backup.
std::set<std::string> strayNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& item : fs::directory_iterator(folder)) {
    std::string name = item.path().filename().string();
    if (name != "vault" && name != "vault.backup") names.insert(name);
  }
  return names;
}

// A process killed at any moment of its saves leaves a complete file and a complete backup; the
// next write clears what the killed one left behind.
TEST(FileIoTest, AKillDuringWritesLeavesCompleteVersionsOfTheFileAndItsBackup) {
  testing::TempDir dir;
  const fs::path path = dir.path() / "vault";
  const fs::path backup = dir.path() / "vault.backup";
  // Versions of different sizes, so that a cut-off file can never pass for a whole one.
  std::vector<std::string> versions;
  for (size_t i = 0; i < 4; ++i) versions.push_back(std::string(1000 + 60000 * i, 'a' + i));
  const std::set<std::string> complete(versions.begin(), versions.end());
  // Twice, so that a backup is there before the first kill: the first write has nothing to keep.
  writeFileAtomicallyKeepingBackup(path, backup, versions[0], 0600);
  writeFileAtomicallyKeepingBackup(path, backup, versions[0], 0600);

  std::mt19937 random(20261231);
  std::uniform_int_distribution<int> delayMicros(0, 4000);
  for (int kill = 0; kill < 60; ++kill) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (size_t i = 1;; ++i) {
        writeFileAtomicallyKeepingBackup(path, backup, versions[i % versions.size()], 0600);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    SCOPED_TRACE("kill " + std::to_string(kill));
    EXPECT_TRUE(complete.contains(testing::readFileText(path)));
    EXPECT_TRUE(complete.contains(testing::readFileText(backup)));
  }
  writeFileAtomicallyKeepingBackup(path, backup, versions[1], 0600);
  EXPECT_EQ(strayNames(dir.path()), std::set<std::string>{});
  EXPECT_EQ(testing::readFileText(path), versions[1]);
}

}  // namespace
}  // namespace brimlode::platform
