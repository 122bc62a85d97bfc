#include <gtest/gtest.h>

#include <chrono>

#include "tests/launcher/fake_logind.h"
#include "tests/launcher/launcher_program.h"
#include "tests/launcher/poll_until.h"
#include "tests/launcher/x_server.h"

namespace brimlode::testing {
namespace {

using namespace std::chrono_literals;

TEST(PowerPluginTest, LogindsPrepareForSleepReachesTheApplicationUnderADelayInhibitor) {
  FakeLogind logind;
  PrivateXServer server;
  LauncherProgram program(server, {}, {{"DBUS_SYSTEM_BUS_ADDRESS", logind.busAddress()}});
  ASSERT_TRUE(program.waitUntilReady());
  ASSERT_TRUE(program.request("listen-power", "listening"));
  using Modes = std::vector<std::string>;
  ASSERT_TRUE(pollUntil([&] { return logind.sleepInhibitorModes() == Modes{"delay"}; }, 20s));

  logind.emitPrepareForSleep(true);
  EXPECT_TRUE(program.waitFor("suspend"));
  // Held until the application has answered.
  EXPECT_EQ(logind.sleepInhibitorModes(), Modes{"delay"});
  ASSERT_TRUE(program.request("answer-suspend", "answered"));
  EXPECT_TRUE(pollUntil([&] { return logind.sleepInhibitorModes().empty(); }, 20s));

  // A forged signal from another client is ignored; the resume after it takes a new inhibitor.
  logind.emitForgedPrepareForSleep(true);
  logind.emitPrepareForSleep(false);
  EXPECT_TRUE(pollUntil([&] { return logind.sleepInhibitorModes() == Modes{"delay"}; }, 20s));
  EXPECT_EQ(program.ping(), "pong hidden");
  EXPECT_FALSE(program.hasPending("suspend"));
}

TEST(PowerPluginTest, AnAnswerAfterTheResumeStillLeavesAnInhibitorForTheNextSleep) {
  FakeLogind logind;
  PrivateXServer server;
  LauncherProgram program(server, {}, {{"DBUS_SYSTEM_BUS_ADDRESS", logind.busAddress()}});
  ASSERT_TRUE(program.waitUntilReady());
  ASSERT_TRUE(program.request("listen-power", "listening"));
  using Modes = std::vector<std::string>;
  ASSERT_TRUE(pollUntil([&] { return logind.sleepInhibitorModes() == Modes{"delay"}; }, 20s));

  // The system slept and woke before the application was done locking.
  logind.emitPrepareForSleep(true);
  ASSERT_TRUE(program.waitFor("suspend"));
  logind.emitPrepareForSleep(false);
  EXPECT_EQ(program.ping(), "pong hidden");
  ASSERT_TRUE(program.request("answer-suspend", "answered"));
  EXPECT_EQ(program.ping(), "pong hidden");

  logind.emitPrepareForSleep(true);
  ASSERT_TRUE(program.waitFor("suspend"));
  EXPECT_TRUE(pollUntil([&] { return logind.sleepInhibitorModes() == Modes{"delay"}; }, 20s));
}

}  // namespace
}  // namespace brimlode::testing
