/*
 * Drives a PasswordGeneratorScreen against the fixture's vault service, clipboard and file system,
 * with a recording screen context in place of the shell. Time stands still until a test advances
 * pageClock_, so fades, delayed stores and the copied mark happen at chosen moments. The usual
 * path is to change an option, call settle() to pass the fade and the store, then read the
 * screen's password, the snack bar or the settings in the vault. Some tests drop the screen and
 * lock or restart the service to see what was really stored.
 */
#include "vault_ui/password_generator_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "tests/core/support/vault_management_fixture.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/support/failing_file_system.h"

namespace brimlode::vault_ui {
namespace {

using namespace std::chrono_literals;
using testing::runUntilComplete;

bool hasAny(const std::string& password, std::string_view characters) {
  return password.find_first_of(characters) != std::string::npos;
}

class PasswordGeneratorScreenTest : public testing::VaultManagementTest {
 protected:
  void SetUp() override {
    createFirstVault();
    // The same clock is also handed to the screen, so code that asks for the current clock and the
    // screen's own timing cannot drift apart.
    platform::setCurrentClock(&pageClock_);
  }
  // Built at the first call, so a test can prepare the service beforehand. After
  // generator_.reset() the next call builds a new screen, which takes its options from the vault
  // that is current then.
  PasswordGeneratorScreen& generator() {
    if (!generator_) generator_.emplace(screen_.context(), service(), clipboard_, pageClock_);
    return *generator_;
  }
  // Past the fade out and in, and past any pending store of the options.
  void settle() {
    (void)generator();
    // The screen must exist before the advance, or its first fade would not have started. 1300 ms
    // also passes the one-second delay of the options store, which has not run at 900 ms.
    pageClock_.advanceBy(1300ms);
    waitForChanges();
  }
  // The first drain lets queued work start its mutation, the loop waits until the service has none
  // pending, and the last drain runs what the finished mutation has queued.
  void waitForChanges() {
    testing::drainMainContext();
    testing::iterateMainContextWhile([this] { return service().pendingMutation(); });
    testing::drainMainContext();
  }
  // Waits after the copy too, so that the history is up to date when a test reads it.
  void copy() {
    runUntilComplete(generator().copyGeneratedPassword());
    waitForChanges();
  }
  void unlockAgain() {
    runUntilComplete(
        service().unlockWithPassword(platform::SecretBytes::fromText(testing::kFirstPassword)));
  }
  std::optional<shell::SnackBar> bar() { return screen_.snacks.current(); }

  // In microseconds, so 1'700'000'000 seconds.
  testing::VirtualClock pageClock_{1'700'000'000'000'000};
  testing::RecordingScreenContext screen_;
  // Declared last and therefore destroyed first, while the clock and the screen context it was
  // given still exist.
  std::optional<PasswordGeneratorScreen> generator_;
};

TEST_F(PasswordGeneratorScreenTest, TheFirstPasswordShowsAfterTheFade) {
  EXPECT_EQ(generator().shownPassword(), "...");
  EXPECT_EQ(generator().lengthText(), "0 Zeichen");
  // 150 ms falls inside the fade, so the opacity must lie strictly between its two ends.
  pageClock_.advanceBy(150ms);
  EXPECT_LT(generator().opacity(), 1.0);
  EXPECT_GT(generator().opacity(), 0.0);
  settle();
  EXPECT_EQ(generator().password().size(), 20u);
  EXPECT_EQ(generator().lengthText(), "20 Zeichen");
  EXPECT_EQ(generator().opacity(), 1.0);
}

TEST_F(PasswordGeneratorScreenTest, LengthFourHasOneOfEachClassAndTheLastSwitchStaysOn) {
  // Four is the shortest length and equals the number of classes, so the guaranteed characters
  // fill the whole password.
  generator().setLength(4);
  settle();
  const std::string password = generator().password();
  EXPECT_EQ(generator().lengthText(), "4 Zeichen");
  EXPECT_TRUE(hasAny(password, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  EXPECT_TRUE(hasAny(password, "abcdefghijklmnopqrstuvwxyz"));
  EXPECT_TRUE(hasAny(password, "0123456789"));
  EXPECT_TRUE(hasAny(password, "!@#$%^&*()_+-=[]{}|;:,.<>?"));

  // The return value tells whether the switch was accepted. Three classes can go; digits is then
  // the last one, so its switch is refused, stays on and raises the message.
  EXPECT_TRUE(generator().setClassEnabled(CharClass::uppercase, false));
  EXPECT_TRUE(generator().setClassEnabled(CharClass::lowercase, false));
  EXPECT_TRUE(generator().setClassEnabled(CharClass::symbols, false));
  // No bar may be showing yet, otherwise the message checked below could come from an earlier
  // step.
  EXPECT_FALSE(bar().has_value());
  EXPECT_FALSE(generator().setClassEnabled(CharClass::digits, false));
  EXPECT_TRUE(generator().classEnabled(CharClass::digits));
  ASSERT_TRUE(bar().has_value());
  EXPECT_EQ(bar()->message, "Mindestens ein Zeichentyp muss aktiv sein");
  EXPECT_EQ(bar()->duration, 4s);
  settle();
  EXPECT_EQ(generator().password().find_first_not_of("0123456789"), std::string::npos);
}

TEST_F(PasswordGeneratorScreenTest, RequestsDuringAFadeEndWithThePasswordOfTheLastOne) {
  settle();
  // Starts a fade towards length 30. The request for 40 comes 100 ms later during the fade-out,
  // those for 50 and 60 at 350 ms during the fade-in. Whatever was made in between, 60 must be the
  // length that remains.
  generator().setLength(30);
  pageClock_.advanceBy(100ms);
  generator().setLength(40);
  pageClock_.advanceBy(250ms);  // the fade-out has ended, the fade-in runs
  generator().setLength(50);
  generator().setLength(60);
  settle();
  EXPECT_EQ(generator().password().size(), 60u);
}

TEST_F(PasswordGeneratorScreenTest, OptionsThatMakeNoPasswordShowTheError) {
  settle();
  generator().setClassEnabled(CharClass::uppercase, false);
  generator().setClassEnabled(CharClass::lowercase, false);
  generator().setClassEnabled(CharClass::symbols, false);
  // Digits stays switched on, so the rule about the last switch does not apply here. The exclusion
  // empties the class instead, and the failure appears when a password is made.
  generator().setExcludeText("0123456789");
  settle();
  EXPECT_EQ(generator().shownPassword(), "...");
  EXPECT_EQ(generator().lengthText(), "0 Zeichen");
  ASSERT_TRUE(bar().has_value());
  EXPECT_EQ(bar()->message,
            "Generator-Einstellungen ungültig — bitte mindestens eine Zeichen-Klasse aktivieren.");
  EXPECT_EQ(bar()->duration, 3s);
  // With no password on show there is nothing to copy, so the clipboard must not be written at
  // all.
  copy();
  EXPECT_TRUE(system_.writes.empty());
}

TEST_F(PasswordGeneratorScreenTest, CopyingRecordsTheHistoryOfTwentyDifferentPasswords) {
  settle();
  copy();
  EXPECT_TRUE(generator().copied());
  EXPECT_EQ(system_.text, generator().password());
  EXPECT_EQ(bar()->message, "Passwort kopiert");
  ASSERT_EQ(generator().history().size(), 1u);
  EXPECT_EQ(generator().history()[0].charset, "Aa9!");
  EXPECT_EQ(generator().history()[0].length, 20);
  pageClock_.advanceBy(1200ms);
  EXPECT_FALSE(generator().copied());

  // The same password again adds nothing.
  copy();
  EXPECT_EQ(generator().history().size(), 1u);

  // Twenty more passwords after the first make 21 different ones. The history keeps 20 with the
  // newest in front, so the oldest drops out.
  for (int i = 0; i < 20; ++i) {
    generator().regeneratePassword();
    settle();
    copy();
  }
  // A copy of the list, so history[0] and history[5] keep their values for the checks below while
  // the screen goes on.
  std::vector<core::GeneratorHistoryItem> history = generator().history();
  EXPECT_EQ(history.size(), 20u);
  EXPECT_EQ(history[0].password, generator().password());

  runUntilComplete(generator().copyHistoryPassword(history[5]));
  EXPECT_EQ(system_.text, history[5].password);
  EXPECT_EQ(generator().history().size(), 20u);

  // A failed clipboard write must leave no trace: the new password is not marked as copied and
  // does not enter the history, whose front is still the previous one.
  system_.writeFails = true;
  generator().regeneratePassword();
  settle();
  copy();
  EXPECT_EQ(bar()->message, "Kopieren fehlgeschlagen");
  EXPECT_FALSE(generator().copied());
  EXPECT_EQ(generator().history()[0].password, history[0].password);
}

TEST_F(PasswordGeneratorScreenTest, ClearingTheHistoryAsksAndReachesTheFile) {
  settle();
  copy();
  // The answers are used in order: the first question is declined and leaves the entry, the second
  // is confirmed and clears it.
  screen_.dialogs.answers = {false, true};
  runUntilComplete(generator().clearGeneratorHistory());
  EXPECT_EQ(generator().history().size(), 1u);
  runUntilComplete(generator().clearGeneratorHistory());
  ASSERT_EQ(screen_.dialogs.questions.size(), 2u);
  const shell::ConfirmationDialog& asked = screen_.dialogs.questions[1];
  EXPECT_EQ(asked.title, "Historie löschen?");
  EXPECT_EQ(asked.confirmLabel, "Löschen");
  EXPECT_TRUE(asked.destructive);
  EXPECT_TRUE(generator().history().empty());

  // The screen refers to the service, so it has to go before the service is restarted. The data
  // read after the new unlock comes from the file, not from memory.
  generator_.reset();
  restartService();
  unlockAgain();
  EXPECT_TRUE(service().vaultData()->settings.generatorHistory.empty());
}

TEST_F(PasswordGeneratorScreenTest, ChangedOptionsBecomeTheVaultsDefaultAfterASecond) {
  settle();
  generator().setLength(32);
  generator().setClassEnabled(CharClass::symbols, false);
  generator().setExcludeText("0OlI1");
  // 900 ms is still short of the one-second delay, so the vault keeps its default length of 20.
  // The following settle() passes the delay and 32 is stored.
  pageClock_.advanceBy(900ms);
  waitForChanges();
  EXPECT_EQ(service().vaultData()->settings.defaultGenerator.length, 20);
  settle();
  EXPECT_EQ(service().vaultData()->settings.defaultGenerator.length, 32);

  // Ending the page empties the password and the exclusions it holds; the stored options are not
  // touched, as the new screen shows below.
  generator().end();
  EXPECT_EQ(generator().password(), "");
  EXPECT_EQ(generator().excludeText(), "");
  generator_.reset();
  service().lock();
  unlockAgain();
  EXPECT_EQ(generator().options().length, 32);
  EXPECT_FALSE(generator().classEnabled(CharClass::symbols));
  EXPECT_EQ(generator().excludeText(), "0OlI1");
  settle();
  EXPECT_EQ(generator().password().size(), 32u);
  // The set joins the excluded characters with symbols, so one search checks both the exclusion
  // and the switched-off class.
  EXPECT_FALSE(hasAny(generator().password(), "0OlI1!@#$%^&*()"));
}

TEST_F(PasswordGeneratorScreenTest, FailedWritesKeepTheHistoryAndTheOptions) {
  settle();
  copy();
  screen_.dialogs.answers = {true};
  {
    // The rename fails with EACCES while this object is in scope; later writes work again. Since
    // the cleared history could not be stored, the entry stays in the list.
    testing::FailingFileSystem disk(testing::FailingFileSystem::Call::rename, 1, EACCES);
    runUntilComplete(generator().clearGeneratorHistory());
  }
  EXPECT_EQ(generator().history().size(), 1u);
  ASSERT_TRUE(bar().has_value());
  EXPECT_EQ(bar()->message, "Speichern fehlgeschlagen.");
  EXPECT_EQ(bar()->type, core::SnackType::error);
  EXPECT_EQ(bar()->duration, 4s);

  generator().setLength(40);
  {
    testing::FailingFileSystem disk(testing::FailingFileSystem::Call::rename, 1, EACCES);
    settle();
  }
  // After the failed store the two sides differ: the vault still has 20, while the page keeps the
  // 40 that was chosen.
  EXPECT_EQ(service().vaultData()->settings.defaultGenerator.length, 20);
  EXPECT_EQ(generator().options().length, 40);
  // The next change stores the page's copy with it.
  generator().setClassEnabled(CharClass::symbols, false);
  settle();
  EXPECT_EQ(service().vaultData()->settings.defaultGenerator.length, 40);
  EXPECT_FALSE(service().vaultData()->settings.defaultGenerator.symbols);
}

TEST_F(PasswordGeneratorScreenTest, AnotherCurrentVaultBringsItsOwnOptions) {
  const std::string first = service().currentVaultId();
  core::VaultMeta work = addPersonalVault("Arbeit");
  // Stored by settle() in the first vault, which is still the current one; the vault added above
  // keeps the default of 20.
  generator().setLength(32);
  settle();

  runUntilComplete(service().switchVault(work));
  ASSERT_TRUE(service().isUnlocked());
  // The screen is not rebuilt here: the same object takes over the options of the vault that has
  // become current.
  EXPECT_EQ(generator().options().length, 20);
  settle();
  EXPECT_EQ(generator().password().size(), 20u);

  for (const core::VaultMeta& vault : service().vaults()) {
    if (vault.id == first) runUntilComplete(service().switchVault(vault));
  }
  EXPECT_EQ(generator().options().length, 32);
}

}  // namespace
}  // namespace brimlode::vault_ui
