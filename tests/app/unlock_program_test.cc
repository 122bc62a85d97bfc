// The unlock screen of the running program: the empty field, wrong passwords up to the lockout
// with its keyring entries, the lockout across a kill and the right password at the end.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "tests/app/running_program.h"
#include "tests/support/poll_until.h"

namespace brimlode::testing {
namespace {

using namespace std::chrono_literals;

constexpr char kPassword[] = "Korrekt-Pferd-Batterie";
constexpr char kField[] = "Master-Passwort";
constexpr char kCountdownStart[] = "Zu viele Fehlversuche. Bitte ";

// The seconds of the countdown text shown, if one is.
std::optional<int> countdown(RunningProgram& program) {
  for (const std::string& text : program.shownTexts()) {
    if (text.starts_with(kCountdownStart) && text.ends_with("s warten.")) {
      // sizeof counts the closing zero byte, hence the 1 taken off. stoi stops at the first
      // character that is no digit, so "30s warten." gives 30.
      return std::stoi(text.substr(sizeof kCountdownStart - 1));
    }
  }
  return std::nullopt;
}

// Activating the field submits it, as the Enter key would. A failed ASSERT ends only this
// function, not the test.
void enter(RunningProgram& program, const std::string& password) {
  ASSERT_EQ(program.reader({"type", kField, password}).status, 0);
  ASSERT_EQ(program.reader({"activate", kField}).status, 0);
}

TEST(UnlockProgramTest, WrongPasswordsLockOutAcrossARestartUntilTheRightOneOpens) {
  RunningProgram program;
  ASSERT_EQ(program.vaultFixture({"make", "--password", kPassword}).status, 0);
  program.start();
  ASSERT_TRUE(program.waitForText("Entsperren", 30s));
  EXPECT_FALSE(program.waitForText("Mit Biometrie entsperren", 1s));

  // Submitting the empty field must not count as an attempt: the loop below expects the counter at
  // 1 after the first wrong password.
  ASSERT_EQ(program.reader({"activate", kField}).status, 0);
  EXPECT_TRUE(program.waitForText("Bitte Master-Passwort eingeben", 10s));

  for (int attempt = 1; attempt <= 4; ++attempt) {
    enter(program, "falsch");
    // The stored counter tells when an attempt is over. The error message would not do, because it
    // may still be showing from the attempt before.
    ASSERT_TRUE(pollUntil(
        [&] { return program.secret("unlock_failed_attempts") == std::to_string(attempt); }, 20s))
        << attempt;
  }
  EXPECT_TRUE(program.waitForText("Falsches Master-Passwort.", 10s));

  enter(program, "falsch");
  std::optional<int> left;
  ASSERT_TRUE(pollUntil([&] { return (left = countdown(program)).has_value(); }, 20s));
  // The countdown starts at 30; one second is allowed for the time until the text is read.
  EXPECT_GE(*left, 29);
  EXPECT_LE(*left, 30);
  EXPECT_FALSE(program.waitForText("Falsches Master-Passwort.", 1s));
  EXPECT_EQ(program.reader({"press", "Entsperren"}).status, 1);
  // The end of the lockout must be in the keyring before the kill, or the restarted program would
  // have nothing to go on from.
  ASSERT_TRUE(pollUntil([&] { return program.secret("unlock_lockout_until").has_value(); }, 10s));

  program.kill();
  program.start();
  ASSERT_TRUE(pollUntil([&] { return (left = countdown(program)).has_value(); }, 30s));
  // Less than the full time shows that the old lockout continues and no new one was started.
  EXPECT_LT(*left, 30);
  ASSERT_TRUE(pollUntil([&] { return !countdown(program).has_value(); }, 40s));
  // When the countdown ends, only the lockout's end time is removed. The five failures stay
  // counted until the right password clears them.
  EXPECT_EQ(program.secret("unlock_lockout_until"), std::nullopt);
  EXPECT_EQ(program.secret("unlock_failed_attempts"), "5");

  enter(program, kPassword);
  EXPECT_TRUE(program.waitForText("Entsperren", 30s, false));
  // Polled, because the counter may be cleared a little after the unlock screen has gone.
  EXPECT_TRUE(
      pollUntil([&] { return !program.secret("unlock_failed_attempts").has_value(); }, 10s));
  EXPECT_EQ(program.secret("unlock_lockout_until"), std::nullopt);
}

}  // namespace
}  // namespace brimlode::testing
