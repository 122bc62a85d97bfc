/*
 * Checks which folders are picked for documents, support data and temporary files, each time under
 * a throwaway home. The support folder is named after the application id, and three sources count
 * in this order: the id of the default GApplication, then the one given to setApplicationId, then
 * the built-in one.
 */
#include "platform/standard_directories.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>

#include "platform/application_id.h"
#include "tests/support/temp_home.h"

namespace brimlode::platform {
namespace {

namespace fs = std::filesystem;

// Every case is its own process and GLib reads the environment once, so each case sets up its
// TempHome before the first GLib call.

TEST(StandardDirectoriesTest, DocumentsComeFromUserDirs) {
  testing::TempHome home;
  EXPECT_EQ(documentsDirectory(), home.documents());
}

TEST(StandardDirectoriesTest, DocumentsFallBackToHomeDocuments) {
  testing::TempHome home;
  // Without user-dirs.dirs GLib knows no documents folder, so the plain name under the home is
  // expected.
  fs::remove(home.home() / ".config/user-dirs.dirs");
  EXPECT_EQ(documentsDirectory(), home.home() / "Documents");
}

TEST(StandardDirectoriesTest, SupportFolderIsNamedAfterTheBuiltInIdAndPrivate) {
  testing::TempHome home;
  fs::path expected = home.dataHome() / "de.pellix.brimlode";
  EXPECT_EQ(applicationSupportDirectory(), expected);
  struct stat info {};
  ASSERT_EQ(stat(expected.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The mask drops the file type bits, leaving 0700: access for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(StandardDirectoriesTest, CodeOutsideTheProgramCanSetTheId) {
  testing::TempHome home;
  setApplicationId("org.example.Tool");
  EXPECT_EQ(applicationSupportDirectory(), home.dataHome() / "org.example.Tool");
  EXPECT_THROW(setApplicationId("../escape"), std::invalid_argument);
  // A refused id leaves the one set before in force.
  EXPECT_EQ(applicationId(), "org.example.Tool");
}

TEST(StandardDirectoriesTest, RunningApplicationNamesTheFolder) {
  testing::TempHome home;
  setApplicationId("org.example.Tool");
  GApplication* application = g_application_new("org.example.Running", G_APPLICATION_DEFAULT_FLAGS);
  g_application_set_default(application);
  EXPECT_EQ(applicationSupportDirectory(), home.dataHome() / "org.example.Running");
  // With no default application left, the id set earlier counts again.
  g_application_set_default(nullptr);
  g_object_unref(application);
  EXPECT_EQ(applicationId(), "org.example.Tool");
}

TEST(StandardDirectoriesTest, TemporaryFolderFollowsTmpdir) {
  testing::TempHome home;
  setenv("TMPDIR", home.home().c_str(), 1);
  EXPECT_EQ(temporaryDirectory(), home.home());
}

}  // namespace
}  // namespace brimlode::platform
