// Links handed to the running program under a window manager: a later start with a link gives it
// to the running instance and ends; a later start without one is a program of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/running_program.h"
#include "tests/support/poll_until.h"
#include "tests/support/x_server.h"

namespace brimlode::testing {
namespace {

using namespace std::chrono_literals;

// The typed password must be the same one the fixture makes the vault with, so both uses take it
// from here.
constexpr char kPassword[] = "Korrekt-Pferd-Batterie";

class LinkProgramTest : public ::testing::Test {
 protected:
  // The window manager runs and the display is set before any start, because the program's options
  // are built from the display at the moment of starting.
  LinkProgramTest() {
    server_.startWindowManager();
    program_.setDisplay(server_.displayName());
  }

  // The vault is made before the start, so that the unlock screen unlockWith waits for can appear.
  void startUnlocked() {
    ASSERT_EQ(program_.vaultFixture({"make", "--password", kPassword}).status, 0);
    program_.start();
    program_.unlockWith(kPassword);
  }

  // Declared before the program, so the display is still there while the program is being ended.
  PrivateXServer server_;
  RunningProgram program_;
};

TEST_F(LinkProgramTest, ALaterStartHandsItsInvitationLinkToTheRunningProgramAndEnds) {
  startUnlocked();
  ASSERT_TRUE(program_.window().has_value());
  // The baseline for the check below: an unchanged count shows that the link was acted on in the
  // existing window, not in a new one.
  const size_t windows = program_.managedWindows();
  ASSERT_FALSE(program_.waitForText("Vault-Sharing", 1s));

  std::unique_ptr<ChildProcess> later =
      program_.startAnother({"brimlode://invite/ABCD-EFGH-IJKL-MNOP"});

  // Exit status 0 within the limit shows that the later start ended by itself.
  EXPECT_EQ(later->waitForExit(20s), 0);
  EXPECT_TRUE(program_.waitForText("Vault-Sharing", 10s));
  EXPECT_EQ(program_.managedWindows(), windows);
  EXPECT_TRUE(program_.running());
}

TEST_F(LinkProgramTest, TheLinkOfTheFirstStartIsActedOnOnceTheRootRuns) {
  ASSERT_EQ(program_.vaultFixture({"make", "--password", kPassword}).status, 0);
  // The unknown option stands before the link, so the link has to be found among other arguments.
  // The vault is never unlocked here.
  program_.start({"--unbekannt", "https://" + std::string(BRIMLODE_CLOUD_API_HOST) +
                                     "/invite/ABCD-EFGH-IJKL-MNOP"});
  EXPECT_TRUE(program_.waitForText("Vault-Sharing", 30s));
}

TEST_F(LinkProgramTest, ABadLinkHandedOverOpensNothingAndAStartWithoutALinkIsAProgramOfItsOwn) {
  startUnlocked();
  // Five groups of four characters instead of the four of the accepted link. The later start still
  // ends with 0, since handing over does not depend on the link being good.
  std::unique_ptr<ChildProcess> bad =
      program_.startAnother({"brimlode://invite/ABCD-EFGH-IJKL-MNOP-QRST"});
  EXPECT_EQ(bad->waitForExit(20s), 0);
  EXPECT_FALSE(program_.waitForText("Vault-Sharing", 3s));

  std::unique_ptr<ChildProcess> second = program_.startAnother({});
  EXPECT_TRUE(pollUntil(
      [&] {
        // Searched by process id, as the first program has a window on the same display. Without
        // "--sync" an empty search returns at once and is asked again.
        return program_.xdotool({"search", "--onlyvisible", "--pid", std::to_string(second->pid())})
            .has_value();
      },
      30s));
  EXPECT_TRUE(second->running());
  EXPECT_TRUE(program_.running());
}

TEST_F(LinkProgramTest, TheInstalledEntryHandlesTheSchemeAndItsLinkReachesTheRunningProgram) {
  const std::string build = std::filesystem::path(BRIMLODE_BUNDLE_DIR).parent_path();
  // Run before the program starts and in its home, so the desktop entry and the scheme's handler
  // land there and not in the tester's own home.
  const RunningProgram::Outcome installed = program_.runInHome(
      {"/bin/bash", std::string(BRIMLODE_SOURCE_DIR) + "/tools/install-desktop.sh", build});
  ASSERT_EQ(installed.status, 0);
  const std::string entry = std::string(BRIMLODE_APP_ID) + ".desktop";
  EXPECT_TRUE(std::filesystem::exists(program_.home() / ".local/share/applications" / entry));
  const RunningProgram::Outcome handler =
      program_.runInHome({"/usr/bin/xdg-mime", "query", "default", "x-scheme-handler/brimlode"});
  EXPECT_EQ(handler.lines, std::vector<std::string>{entry});

  startUnlocked();
  const size_t windows = program_.managedWindows();
  EXPECT_EQ(
      program_.runInHome({"/usr/bin/gio", "open", "brimlode://invite/ABCD-EFGH-IJKL-MNOP"}).status,
      0);
  EXPECT_TRUE(program_.waitForText("Vault-Sharing", 20s));
  EXPECT_EQ(program_.managedWindows(), windows);
}

}  // namespace
}  // namespace brimlode::testing
