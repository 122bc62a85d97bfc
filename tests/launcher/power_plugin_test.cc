#include <gtest/gtest.h>

#include <chrono>

#include "tests/launcher/fake_logind.h"
#include "tests/launcher/launcher_program.h"
#include "tests/support/poll_until.h"
#include "tests/support/x_server.h"

namespace brimlode::testing {
namespace {

using namespace std::chrono_literals;
using Modes = std::vector<std::string>;

// The program on a fake logind, with the application listening for "suspend" and the start-up
// inhibitor held.
class PowerPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_.waitUntilReady());
    ASSERT_TRUE(program_.request("listen-power", "listening"));
    ASSERT_TRUE(pollUntil([&] { return logind_.sleepInhibitorModes() == Modes{"delay"}; }, 20s));
  }

  FakeLogind logind_;
  PrivateXServer server_;
  LauncherProgram program_{server_, {}, {{"DBUS_SYSTEM_BUS_ADDRESS", logind_.busAddress()}}};
};

TEST_F(PowerPluginTest, LogindsPrepareForSleepReachesTheApplicationUnderADelayInhibitor) {
  logind_.emitPrepareForSleep(true);
  EXPECT_TRUE(program_.waitFor("suspend"));
  // Held until the application has answered.
  EXPECT_EQ(logind_.sleepInhibitorModes(), Modes{"delay"});
  ASSERT_TRUE(program_.request("answer-suspend", "answered"));
  EXPECT_TRUE(pollUntil([&] { return logind_.sleepInhibitorModes().empty(); }, 20s));

  // A forged signal from another client is ignored; the resume after it takes a new inhibitor.
  logind_.emitForgedPrepareForSleep(true);
  logind_.emitPrepareForSleep(false);
  EXPECT_TRUE(pollUntil([&] { return logind_.sleepInhibitorModes() == Modes{"delay"}; }, 20s));
  EXPECT_EQ(program_.ping(), "pong hidden");
  EXPECT_FALSE(program_.hasPending("suspend"));
}

TEST_F(PowerPluginTest, AnAnswerAfterTheResumeStillLeavesAnInhibitorForTheNextSleep) {
  // The system slept and woke before the application was done locking.
  logind_.emitPrepareForSleep(true);
  ASSERT_TRUE(program_.waitFor("suspend"));
  logind_.emitPrepareForSleep(false);
  EXPECT_EQ(program_.ping(), "pong hidden");
  ASSERT_TRUE(program_.request("answer-suspend", "answered"));
  EXPECT_EQ(program_.ping(), "pong hidden");

  logind_.emitPrepareForSleep(true);
  ASSERT_TRUE(program_.waitFor("suspend"));
  EXPECT_TRUE(pollUntil([&] { return logind_.sleepInhibitorModes() == Modes{"delay"}; }, 20s));
}

}  // namespace
}  // namespace brimlode::testing
