/*
 * Tests submitMasterPassword against a fake vault, a recording screen, test storage and a virtual
 * clock. A submitted password goes to the vault; a failure raises a stored counter and may start a
 * lockout, and a success clears both. The later tests give the unlock a duration, so that a second
 * submit or the loss of the screen can fall in the middle of it. They check that the bookkeeping
 * is finished even when no screen is left to show the outcome.
 */
#include "shell/password_unlock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/records/exceptions.h"
#include "tests/platform/secure_storage_contract.h"
#include "tests/shell/unlock_sequences_test_fixture.h"

namespace brimlode::shell {
namespace {

using namespace brimlode::core;

using namespace std::chrono_literals;
using platform::SecretBytes;
using testing::readAllTexts;
using testing::readText;
using testing::runUntilComplete;
using Entries = std::map<std::string, std::string>;

constexpr char kWrongPassword[] = "Falsches Master-Passwort.";

class PasswordUnlockTest : public testing::UnlockSequencesTest {
 protected:
  void submit(std::string_view password) {
    runUntilComplete(submitMasterPassword(context(), SecretBytes::fromText(password)));
  }
  // Makes later unlocks fail with this exception until it is replaced; a null pointer lets them
  // succeed again.
  void failWith(std::exception_ptr failure) { vault_.unlockFailure = std::move(failure); }
};

TEST_F(PasswordUnlockTest, EmptyPasswordAsksForOneAndDoesNotCount) {
  submit("");
  EXPECT_EQ(screen_.errorText, "Bitte Master-Passwort eingeben");
  // An empty password is turned away before it reaches the vault, so it costs no attempt and
  // writes nothing to storage.
  EXPECT_TRUE(vault_.passwords.empty());
  EXPECT_EQ(lockout_.failedAttempts(), 0);
  EXPECT_EQ(readAllTexts(storage_), Entries{});
}

TEST_F(PasswordUnlockTest, FourWrongPasswordsShowTheErrorAndTheFifthLocksOut) {
  failWith(std::make_exception_ptr(VaultServiceException(kWrongPassword)));
  for (int attempt = 1; attempt <= 4; ++attempt) {
    submit("falsch");
    EXPECT_EQ(screen_.errorText, kWrongPassword);
    EXPECT_EQ(screen_.shakes, attempt);
    EXPECT_EQ(screen_.fieldClears, attempt);
    EXPECT_FALSE(screen_.busy);
    EXPECT_FALSE(lockout_.isLockedOut());
  }
  // The count is stored as text with each failure, so it can be restored later.
  EXPECT_EQ(readAllTexts(storage_), (Entries{{"unlock_failed_attempts", "4"}}));

  submit("falsch");
  EXPECT_TRUE(lockout_.isLockedOut());
  EXPECT_EQ(lockout_.countdownText(), "Zu viele Fehlversuche. Bitte 30s warten.");
  // The countdown text takes the place of the error, which is therefore cleared, though the field
  // still shakes for the fifth time.
  EXPECT_EQ(screen_.errorText, std::nullopt);
  EXPECT_EQ(screen_.shakes, 5);
  EXPECT_FALSE(screen_.busy);

  // Refused while the lockout runs.
  submit("richtig");
  // Still five: the right password was not even passed to the vault during the lockout.
  EXPECT_EQ(vault_.passwords.size(), 5u);
  // Once the 30 s are over a new attempt is let through. It is the sixth failure, and the wait
  // grows from 30 s to 60 s.
  clock_.advanceBy(30s);
  submit("falsch");
  EXPECT_EQ(*lockout_.remaining(), 60s);
}

TEST_F(PasswordUnlockTest, OtherFailuresShowTheGeneralMessage) {
  failWith(std::make_exception_ptr(std::runtime_error("disk on fire")));
  submit("geheim");
  EXPECT_EQ(screen_.errorText, "Entsperren fehlgeschlagen. Bitte erneut versuchen.");
  // A failure that has nothing to do with the password still counts as an attempt.
  EXPECT_EQ(lockout_.failedAttempts(), 1);
}

TEST_F(PasswordUnlockTest, SuccessClearsTheLockoutAndALaterFailureOnlyCounts) {
  failWith(std::make_exception_ptr(VaultServiceException(kWrongPassword)));
  submit("falsch");
  submit("falsch");
  failWith(nullptr);
  submit("richtig");
  EXPECT_EQ(vault_.passwords.back(), "richtig");
  EXPECT_EQ(readAllTexts(storage_), Entries{});
  EXPECT_EQ(lockout_.failedAttempts(), 0);
  // Two failures and the success each clear the field once.
  EXPECT_EQ(screen_.fieldClears, 3);
  EXPECT_FALSE(screen_.busy);
  EXPECT_EQ(screen_.errorText, std::nullopt);

  failWith(std::make_exception_ptr(VaultServiceException(kWrongPassword)));
  submit("falsch");
  // The count began again at 0 after the success, so this is a first failure and far from the
  // fifth that locks out.
  EXPECT_FALSE(lockout_.isLockedOut());
  EXPECT_EQ(screen_.errorText, kWrongPassword);
}

TEST_F(PasswordUnlockTest, BusyWhileTheUnlockRunsAndSecondSubmitIgnored) {
  vault_.unlockTime = 2s;
  auto done = start(submitMasterPassword(context(), SecretBytes::fromText("richtig")));
  EXPECT_TRUE(screen_.busy);
  // Completes without the clock moving, because the submit is dropped while the first runs; the
  // vault sees just "richtig".
  runUntilComplete(submitMasterPassword(context(), SecretBytes::fromText("nochmal")));
  EXPECT_EQ(vault_.passwords, std::vector<std::string>{"richtig"});
  clock_.advanceBy(2s);
  EXPECT_TRUE(*done);
  EXPECT_FALSE(screen_.busy);
}

TEST_F(PasswordUnlockTest, FailuresCountWhenTheScreenGoesWhileEachUnlockRuns) {
  failWith(std::make_exception_ptr(VaultServiceException(kWrongPassword)));
  vault_.unlockTime = 1s;
  for (int attempt = 1; attempt <= 5; ++attempt) {
    auto done = start(submitMasterPassword(context(), SecretBytes::fromText("falsch")));
    // The screen goes before the clock advances, so each failure arrives when the screen that
    // asked is no longer there.
    closeScreen();  // the progress view takes its place
    clock_.advanceBy(1s);
    EXPECT_TRUE(*done);
    showNewScreen();
  }
  EXPECT_TRUE(lockout_.isLockedOut());
  EXPECT_EQ(readText(storage_, "unlock_failed_attempts"), "5");
  // The new screens must not shake for an attempt made on an earlier one, even though all five
  // attempts were counted.
  EXPECT_EQ(screen_.shakes, 0);
}

TEST_F(PasswordUnlockTest, ScreenThatGoesAsTheVaultOpensStillGetsTheLockoutClearedAndKeysStored) {
  // Writes three earlier failures to storage and loads them into the lockout, so that there is a
  // count for the success to clear.
  runUntilComplete(persistUnlockLockout(storage_, 3, std::nullopt));
  runUntilComplete(lockout_.restore());
  enableBiometrics();
  vault_.unlockTime = 1s;
  vault_.backgroundUnlockTime = 5s;
  vault_.unlockedKeys = {{"vault-a", "key-a"}};
  auto done = start(submitMasterPassword(context(), SecretBytes::fromText("richtig")));
  closeScreen();
  clock_.advanceBy(1s);
  EXPECT_TRUE(*done);
  // After 1 s the submit is done and the failure count is gone, but the keys are not stored yet,
  // as the background unlock still needs its 5 s.
  EXPECT_EQ(readAllTexts(storage_), (Entries{{"brimlode_biometric_enabled", "true"}}));

  // The background unlock opens the second vault before the keys are stored.
  vault_.unlockedKeys.emplace("vault-b", "key-b");
  clock_.advanceBy(5s);
  // vault-b was added after the submit had finished and is stored too, so the keys are read when
  // the background unlock ends. Reading them earlier would leave out vaults that open late.
  EXPECT_EQ(
      readAllTexts(storage_),
      (Entries{{"brimlode_biometric_enabled", "true"},
               {"brimlode_biometric_keys", R"({"vault-a":"a2V5LWE=","vault-b":"a2V5LWI="})"}}));
  // The closed screen's field is left alone, although the unlock succeeded.
  EXPECT_EQ(screen_.fieldClears, 0);
}

}  // namespace
}  // namespace brimlode::shell
