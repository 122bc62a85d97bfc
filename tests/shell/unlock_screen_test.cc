/*
 * Drives the unlock screen's controller without any widgets, over a real vault service, storage in
 * memory and a virtual clock. A test first prepares the vault and the stored values, then calls
 * showScreen, which also runs the work after the first frame, and then submits passwords or uses
 * biometrics. The view hooks only count, so shakes can be checked as numbers. Expectations compare
 * the screen's text and flags with the vault state, the lockout and the stored texts, because the
 * screen has to agree with all of them.
 */
#include "shell/unlock_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/local_authentication.h"
#include "tests/shell/unlock_screen_fixture.h"

namespace brimlode::shell {
namespace {

using namespace std::chrono_literals;
using core::VaultState;
using platform::SecretBytes;
using testing::kMasterPassword;
using testing::readText;
using testing::runUntilComplete;
using testing::writeText;

std::string countdown(int seconds) {
  return "Zu viele Fehlversuche. Bitte " + std::to_string(seconds) + "s warten.";
}

// One shown unlock screen over the root's services.
class UnlockScreenTest : public ::testing::Test, protected testing::UnlockScreenServices {
 protected:
  // May be called again within a test to stand for a newly opened screen. The liveness token comes
  // first because the context takes a weak handle on it, and the screen is built from the context;
  // as members they are destroyed in the opposite order, before the services in the base class go.
  void showScreen() {
    screenAlive_.emplace();
    context_.emplace(screenAlive_->weak(), nullptr, nullptr, ScreenServices{.app = &services_});
    // Reset before the screen is built, so that a shake during its start is counted and those of
    // an earlier screen are not.
    shakes_ = 0;
    screen_.emplace(*context_, UnlockScreen::ViewHooks{.clearPasswordField = [this] { ++clears_; },
                                                       .startShake = [this] { ++shakes_; }});
    runUntilComplete(screen_->afterFirstFrame());
  }
  // What the user types, submitted; waits until the unlock has ended.
  void submit(const std::string& password) {
    // If the screen refuses the password, as it does for an empty one or during a lockout, it does
    // not become busy and the wait ends at once.
    screen_->submit(SecretBytes::fromText(password));
    testing::iterateMainContextWhile([this] { return screen_->state().isBusy; });
    testing::drainMainContext();
  }
  // Moves the clock in steps of one second until the lockout has ended, so callers need not know
  // its length. Even the longest one costs no real waiting time.
  void waitOutLockout() {
    while (lockout_.isLockedOut()) clock_.advanceBy(1s);
  }

  std::optional<platform::LivenessToken> screenAlive_;
  std::optional<ScreenContext> context_;
  std::optional<UnlockScreen> screen_;
  int shakes_ = 0;
  int clears_ = 0;
};

TEST_F(UnlockScreenTest, FailuresLeadToLockoutsThatDoubleUpToEightAndAHalfHours) {
  createLockedVault();
  showScreen();
  EXPECT_EQ(screen_->vaultName(), vault_.currentVault()->name);
  EXPECT_EQ(screen_->statusText(), std::nullopt);

  // An empty password is answered with a hint and does not count as a failed attempt.
  submit("");
  EXPECT_EQ(screen_->statusText(), "Bitte Master-Passwort eingeben");
  EXPECT_EQ(lockout_.failedAttempts(), 0);

  struct Row {
    int failure;
    std::optional<std::chrono::seconds> lockout;
  };
  // The first four failures cause no lockout; the fifth and sixth are written out to fix the start
  // of the doubling.
  std::vector<Row> rows = {{1, {}}, {2, {}}, {3, {}}, {4, {}}, {5, 30s}, {6, 60s}};
  for (int failure = 7; failure <= 16; ++failure) {
    // Failure 7 gives 30 << 2 = 120 s and failure 15 gives 30 << 10 = 30720 s. The shift is held
    // at 10, so failure 16 gives 30720 s again and shows the upper limit.
    rows.push_back({failure, std::chrono::seconds(30 << std::min(failure - 5, 10))});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.failure);
    // The counter runs on over all rows, so each row checks the difference: one shake for one
    // failure.
    const int shakesBefore = shakes_;
    submit("falsch");
    EXPECT_EQ(lockout_.failedAttempts(), row.failure);
    EXPECT_EQ(shakes_, shakesBefore + 1);
    if (!row.lockout) {
      EXPECT_EQ(screen_->statusText(), "Falsches Master-Passwort.");
      EXPECT_EQ(readText(storage_, core::kUnlockFailedAttemptsKey), std::to_string(row.failure));
      EXPECT_TRUE(screen_->canUnlock());
      continue;
    }
    EXPECT_EQ(screen_->statusText(), countdown(static_cast<int>(row.lockout->count())));
    EXPECT_FALSE(screen_->canUnlock());
    // Enter and biometrics do nothing; "Passwort vergessen?" stays usable.
    submit(kMasterPassword);
    // The state is still the one left by the wrong password. Had the correct password been tried,
    // the vault would be unlocked here.
    EXPECT_EQ(vault_.state(), VaultState::error);
    EXPECT_TRUE(screen_->canUseSecondaryActions());
    // Without this the next wrong password would be ignored and the count would fall behind the
    // table.
    waitOutLockout();
  }
  // Checks the table itself: its last row has to reach the limit of 8 h 32 min.
  EXPECT_EQ(rows.back().lockout, 30720s);

  submit(kMasterPassword);
  EXPECT_EQ(vault_.state(), VaultState::unlocked);
  EXPECT_EQ(lockout_.failedAttempts(), 0);
  // Success removes the stored count; it is not written back as "0".
  EXPECT_EQ(readText(storage_, core::kUnlockFailedAttemptsKey), std::nullopt);
}

TEST_F(UnlockScreenTest, CountdownShowsThirtyToOneAndEndsOnTheThirtiethTick) {
  createLockedVault();
  showScreen();
  for (int failure = 0; failure < 5; ++failure) submit("falsch");
  std::vector<std::string> shown;
  for (int tick = 0; tick < 30; ++tick) {
    // The text is read before the clock moves, so the first reading is at 0 s and shows 30, the
    // last is at 29 s and shows 1, and the thirtieth step ends the lockout.
    shown.push_back(screen_->statusText().value_or("(nichts)"));
    clock_.advanceBy(1s);
  }
  EXPECT_EQ(shown.front(), countdown(30));
  EXPECT_EQ(shown.back(), countdown(1));
  EXPECT_FALSE(screen_->lockedOut());
  EXPECT_TRUE(screen_->canUnlock());
  EXPECT_EQ(readText(storage_, core::kUnlockLockoutUntilKey), std::nullopt);
  // Only the end time is removed when a lockout runs out. The count stays at 5, so the next wrong
  // password is the sixth and locks for 60 s.
  EXPECT_EQ(readText(storage_, core::kUnlockFailedAttemptsKey), "5");
}

TEST_F(UnlockScreenTest, LockoutRestoredWithTwentyNineAndAHalfSecondsLeftShowsTwentyNine) {
  createLockedVault();
  // Both values are stored before the screen is shown, in the way a previous run would leave them.
  writeText(storage_, core::kUnlockFailedAttemptsKey, "5");
  // The end lies 29.6 s ahead. The countdown drops the fraction and shows 29, where rounding would
  // show 30.
  const platform::DateTime until(clock_.nowMicros() + 29'600'000, platform::DateTime::Zone::local);
  writeText(storage_, core::kUnlockLockoutUntilKey, until.toIso8601());
  showScreen();
  EXPECT_EQ(screen_->statusText(), countdown(29));
  EXPECT_FALSE(screen_->canUnlock());
}

TEST_F(UnlockScreenTest, ScreenAfterAFailureShowsTheServiceErrorShakesOnceAndDoesNotPrompt) {
  createLockedVault();
  storeBiometricKeysOfTheVault();
  // The prompt is declined, so the vault stays locked and the password path can follow. A declined
  // prompt does not shake the screen.
  authentication_.setAnswer(false);
  // A first screen prompts once, then the password fails.
  showScreen();
  EXPECT_EQ(authentication_.reasons().size(), 1u);
  EXPECT_TRUE(screen_->state().showBiometricButton);
  EXPECT_EQ(shakes_, 0);
  submit("falsch");
  ASSERT_EQ(vault_.state(), VaultState::error);

  // The start screen shows a new unlock screen in the error state.
  screenAlive_.reset();
  showScreen();
  // The second screen was not there when the password failed; it takes the message from the vault
  // service's error state.
  EXPECT_EQ(screen_->statusText(), "Falsches Master-Passwort.");
  EXPECT_EQ(shakes_, 1);
  // Still the one prompt of the first screen: with the vault in the error state the new screen
  // does not ask by itself.
  EXPECT_EQ(authentication_.reasons().size(), 1u);
  EXPECT_TRUE(screen_->state().showBiometricButton);
  // The button still works.
  authentication_.setAnswer(true);
  screen_->unlockWithBiometrics();
  testing::iterateMainContextWhile([this] { return vault_.state() != VaultState::unlocked; });
}

TEST_F(UnlockScreenTest, BiometricOutcomesAsTheScreenShowsThem) {
  using platform::LocalAuthenticationError;
  namespace code = platform::local_authentication_code;
  // One start of the screen: what is stored and how the prompt ends, then the vault state, text
  // and button expected. When an error code is set it wins over `answer`, which is why those rows
  // stay locked although the answer is true.
  struct Row {
    const char* label;
    bool enabled;
    bool answer;
    std::optional<std::string> errorCode;
    // Stored in place of the vault's own keys ("default" only, the older single-key form);
    // "+other" adds a key of another vault, which takes the per-vault path.
    std::optional<std::string> keysJson;
    VaultState after;
    std::optional<std::string> text;
    bool button;
  };
  const std::string noKey =
      "Kein Biometrie-Schlüssel für diesen Tresor. Bitte mit Passwort entsperren.";
  // A missing enrolment hides the button, while a temporary lockout of the biometrics keeps it for
  // a later try.
  const std::vector<Row> rows = {
      {"off", false, true, {}, {}, VaultState::locked, {}, false},
      {"declined", true, false, {}, {}, VaultState::locked, {}, true},
      {"older single key that opens", true, true, {}, {}, VaultState::unlocked, {}, true},
      {"map with the current id", true, true, {}, "+other", VaultState::unlocked, {}, true},
      {"no key for this vault",
       true,
       true,
       {},
       R"({"andere-id":"AAE="})",
       VaultState::locked,
       noKey,
       true},
      // The vault service's refusal is caught on the way and shown.
      {"older single key that no longer opens",
       true,
       true,
       {},
       R"({"default":"AAE="})",
       VaultState::error,
       "Gespeicherter Schlüssel ist ungültig.",
       true},
      {"not enrolled",
       true,
       true,
       code::kNotEnrolled,
       {},
       VaultState::locked,
       "Keine biometrischen Daten eingerichtet. Bitte richten Sie Fingerabdruck oder "
       "Gesichtserkennung in den Geräteeinstellungen ein und entsperren Sie mit dem "
       "Master-Passwort.",
       false},
      {"locked out",
       true,
       true,
       code::kLockedOut,
       {},
       VaultState::locked,
       "Zu viele fehlgeschlagene Versuche \u2014 Biometrie ist vorübergehend gesperrt. Bitte "
       "versuchen Sie es später erneut oder entsperren Sie mit dem Master-Passwort.",
       true},
  };
  createLockedVault();
  storeBiometricKeysOfTheVault();
  // Read after the keys were stored, so it has a value. The extended map is made by cutting the
  // closing brace and appending a second entry, which needs a non-empty JSON object that ends
  // right at its brace.
  const std::optional<std::string> vaultKeys = readText(storage_, core::kBiometricKeysKey);
  // The vault's own map plus a key of a vault that is not here.
  const std::string withOther =
      vaultKeys->substr(0, vaultKeys->size() - 1) + R"(,"zweiter":"AAE="})";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Earlier rows leave the vault unlocked or in the error state. Locking it and rewriting both
    // stored values and both answers makes each row independent of the order.
    vault_.lockAll();
    writeText(storage_, core::kBiometricEnabledKey, row.enabled ? "true" : "false");
    // An empty optional is not equal to "+other", so a row without keys falls through to the
    // vault's own map.
    writeText(storage_, core::kBiometricKeysKey,
              row.keysJson == "+other" ? withOther : row.keysJson.value_or(*vaultKeys));
    authentication_.setAnswer(row.answer);
    authentication_.setError(row.errorCode
                                 ? std::optional(LocalAuthenticationError(*row.errorCode, "x"))
                                 : std::nullopt);
    // The list of prompts grows over all rows, so the row's own prompts are the difference.
    const size_t asked = authentication_.reasons().size();
    showScreen();
    testing::iterateMainContextWhile([this] { return screen_->state().isBusy; });
    // The automatic prompt, once, while biometric unlock is on.
    EXPECT_EQ(authentication_.reasons().size() - asked, row.enabled ? 1u : 0u);
    EXPECT_EQ(vault_.state(), row.after);
    EXPECT_EQ(screen_->statusText(), row.text);
    EXPECT_EQ(screen_->state().showBiometricButton, row.button);
    // Biometric failures, even a key that the vault refuses, do not count towards the password
    // lockout.
    EXPECT_EQ(lockout_.failedAttempts(), 0);
  }
}

TEST_F(UnlockScreenTest, TogglesTheFieldAndStopsTouchingTheScreenOnceDisposed) {
  createLockedVault();
  showScreen();
  EXPECT_TRUE(screen_->state().obscurePassword);
  screen_->toggleObscurePassword();
  EXPECT_FALSE(screen_->state().obscurePassword);

  int changes = 0;
  platform::Subscription listening = screen_->addListener([&changes] { ++changes; });
  // Goes to the screen directly and not through the fixture's submit, which would wait for the
  // end. The unlock is still running when the screen is disposed.
  screen_->submit(SecretBytes::fromText("falsch"));
  screen_->dispose();
  // Taken after dispose, so changes reported while the submit began are included and only later
  // ones would be noticed.
  const int changesWhenDisposed = changes;
  // Waits on the vault and not on the screen, whose state is not to change any more. The drain
  // then runs what follows the failure, where a shake or an error text would appear.
  testing::iterateMainContextWhile([this] { return vault_.state() != VaultState::error; });
  testing::drainMainContext();
  // Counted, but neither shown nor shaken on the screen that went.
  EXPECT_EQ(lockout_.failedAttempts(), 1);
  EXPECT_EQ(shakes_, 0);
  EXPECT_EQ(screen_->state().errorText, std::nullopt);
  EXPECT_EQ(changes, changesWhenDisposed);
}

}  // namespace
}  // namespace brimlode::shell
