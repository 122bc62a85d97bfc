// The home screen of the running program under a window manager: minimizing locks, losing the
// focus does not, and the screenshot hint shows once per installation.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "tests/app/running_program.h"
#include "tests/support/poll_until.h"
#include "tests/support/x_server.h"

namespace brimlode::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char kPassword[] = "Korrekt-Pferd-Batterie";
constexpr char kHint[] =
    "Hinweis: Screenshot-Schutz ist unter Linux nicht verfügbar. Andere Anwendungen könnten den "
    "Bildschirminhalt erfassen.";

class HomeProgramTest : public ::testing::Test {
 protected:
  HomeProgramTest() {
    server_.startWindowManager();
    program_.setDisplay(server_.displayName());
  }

  void unlock() { program_.unlockWith(kPassword); }

  PrivateXServer server_;
  RunningProgram program_;
};

TEST_F(HomeProgramTest, MinimizingLocksLosingTheFocusDoesNotAndTheHintShowsOnce) {
  ASSERT_EQ(program_.vaultFixture({"make", "--password", kPassword}).status, 0);
  program_.start();
  unlock();
  const Clock::time_point home = Clock::now();
  ASSERT_TRUE(program_.waitForText(kHint, 4s));
  EXPECT_LE(Clock::now() - home, 3500ms);
  const Clock::time_point shown = Clock::now();
  ASSERT_TRUE(program_.waitForText(kHint, 10s, false));
  EXPECT_GE(Clock::now() - shown, 4s);

  std::optional<std::string> window = program_.window();
  ASSERT_TRUE(window.has_value());
  program_.xdotool({"windowminimize", "--sync", *window});
  program_.xdotool({"windowactivate", "--sync", *window});
  unlock();

  server_.showOtherWindow();
  EXPECT_FALSE(program_.waitForText("Entsperren", 2s));
  program_.xdotool({"windowactivate", "--sync", *window});
  EXPECT_FALSE(program_.waitForText("Entsperren", 2s));
  // The hint was stored with the first home screen.
  EXPECT_FALSE(program_.waitForText(kHint, 2s));
}

}  // namespace
}  // namespace brimlode::testing
