/*
 * Drives the setup wizard's controller, the flow that creates the first vault and the recovery
 * word check without any widgets. The fixture answers the controller's view hooks from plain
 * strings and counters, so a test types by assigning password_ and reads results from the
 * controller's state, the snack bar, the vault service and the vault file on disk. Steps run in
 * the user's order: password, recovery words or their refusal, then creation, with the biometric
 * step before it on a device that supports it. Creation is asynchronous, so tests settle the main
 * loop before they look at its outcome.
 */
#include "shell/setup_wizard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/envelope/recovery_block.h"
#include "core/envelope/vault_file.h"
#include "core/recovery/recovery_code.h"
#include "core/storage/vault_storage.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/shell/unlock_screen_fixture.h"

namespace brimlode::shell {
namespace {

using namespace std::chrono_literals;
using brimlode::testing::drainMainContext;
using brimlode::testing::runUntilComplete;
using platform::SecretBytes;

// Eighteen characters, so it clears the minimum of twelve that the password step enforces.
constexpr char kPassword[] = "Sommer-Regen-2024!";

// The wizard's controller over the root's services (a real vault service in a temporary home
// without a vault, fake local authentication, the virtual clock) and a recording context.
class SetupWizardTest : public ::testing::Test, protected brimlode::testing::UnlockScreenServices {
 protected:
  // The services are a base class and so exist before this body runs. The wizard needs a vault
  // service that already knows there is no vault.
  SetupWizardTest() { runUntilComplete(vault_.initialize()); }

  // Replaces the wizard of an earlier call, whose state is lost, while the vault service, the
  // dialogs and the typed texts carry over. Device support has to be set before the availability
  // is loaded below. The hooks capture the fixture and read its strings when called, so a test may
  // type after the wizard is built.
  SetupWizard& make(bool biometrics) {
    authentication_.setDeviceSupported(biometrics);
    wizard_.emplace(screen_.context(), false,
                    SetupWizard::ViewHooks{
                        .password = [this] { return SecretBytes::fromText(password_); },
                        .confirmation = [this] { return SecretBytes::fromText(confirmation_); },
                        .clearPasswordFields =
                            [this] {
                              password_.clear();
                              confirmation_.clear();
                            },
                        .recoveryNotActivated = [this] { ++recoveryDialogs_; },
                    });
    // Finished before the wizard is handed out, because the path after the recovery step depends
    // on whether biometrics are available.
    runUntilComplete(wizard_->loadBiometricAvailabilityIntoState());
    return *wizard_;
  }
  // Steps 0 and 1 with the password typed twice.
  SetupWizard& atRecoveryStep(bool biometrics) {
    // The welcome step is passed with goTo rather than a button. Since make builds a new wizard, a
    // test can call this several times, with and without biometrics, as long as no vault has been
    // created in between.
    SetupWizard& wizard = make(biometrics);
    wizard.goTo(SetupStep::masterPassword);
    password_ = confirmation_ = kPassword;
    EXPECT_TRUE(wizard.submitMasterPassword());
    return wizard;
  }
  // The words of the check's positions, as typed.
  std::array<SecretBytes, 3> answers(SetupWizard& wizard) {
    // A local copy that has to outlive words, which holds views and not strings of its own.
    const std::string code(wizard.state().recovery.recoveryCode->textView());
    std::vector<std::string_view> words = recoveryCodeWords(code);
    std::array<SecretBytes, 3> typed;
    for (size_t i = 0; i < 3; ++i) {
      // Positions count from zero here, while the texts shown to the user count from one: position
      // 4 picks the fifth word.
      typed[i] = SecretBytes::fromText(words[wizard.wordCheck()->checkPositions()[i]]);
    }
    return typed;
  }
  // Runs the recovery step from the intro to the confirmed words. The order is fixed: the check
  // does not open until the box is ticked, and answers needs the open check for its positions. The
  // ASSERT leaves this helper but not the calling test. Without biometrics the vault exists
  // afterwards; with them the wizard stands at the biometric step and nothing has been created.
  void confirmTheWords(SetupWizard& wizard) {
    wizard.enableRecovery();
    wizard.setCodeSaved(true);
    wizard.openWordCheck();
    ASSERT_EQ(wizard.recoveryView(), RecoveryView::check);
    wizard.confirmWords(answers(wizard));
    settle();
  }
  // Until the vault's creation has ended (its key derivation runs on a worker thread).
  void settle() {
    // Work already queued gets its turn before isCreating is read, so a creation that is about to
    // start is not taken for one that has ended. If none starts, the loop below ends at once,
    // which lets the biometric path use this helper too.
    drainMainContext();
    brimlode::testing::iterateMainContextWhile([this] { return wizard_->state().isCreating; });
    drainMainContext();
  }
  // No bar gives nullopt, which stays distinct from a bar with an empty message.
  std::optional<std::string> shownBar() {
    const std::optional<SnackBar>& bar = screen_.snacks.current();
    return bar ? std::optional(bar->message) : std::nullopt;
  }
  // Reads the file from disk instead of asking the vault service, so the tests see what was really
  // written.
  std::optional<core::VaultFile> vaultFile() {
    return runUntilComplete(core::readVaultFile(core::defaultVaultFilePath()));
  }

  // Declared before wizard_ and therefore destroyed after it, since the wizard is given this
  // object's context.
  brimlode::testing::RecordingScreenContext screen_{&services_};
  std::optional<SetupWizard> wizard_;
  std::string password_;
  std::string confirmation_;
  // Counts the calls of the hook that reports a recovery code which could not be activated.
  int recoveryDialogs_ = 0;
};

TEST_F(SetupWizardTest, ThePasswordStepChecksOnlyOnWeiter) {
  struct Case {
    const char* password;
    const char* confirmation;
    std::optional<std::string> passwordError;
    std::optional<std::string> confirmError;
  };
  // In the first three rows both fields agree, so the password alone is at fault. Twelve
  // characters are the shortest that pass. The last row is long enough but differs in its final
  // letter, which puts the error on the confirmation.
  for (const Case& row : {
           Case{"", "", "Bitte ein Passwort eingeben", std::nullopt},
           Case{"abcdefghijk", "abcdefghijk", "Mindestens 12 Zeichen erforderlich", std::nullopt},
           // Eleven characters in 22 bytes.
           Case{"ääääääääääö", "ääääääääääö", "Mindestens 12 Zeichen erforderlich", std::nullopt},
           Case{"abcdefghijkl", "abcdefghijkl", std::nullopt, std::nullopt},
           Case{"abcdefghijkl", "abcdefghijkm", std::nullopt, "Passwörter stimmen nicht überein"},
       }) {
    SCOPED_TRACE(row.password);
    SetupWizard& wizard = make(false);
    wizard.goTo(SetupStep::masterPassword);
    password_ = row.password;
    confirmation_ = row.confirmation;
    wizard.passwordEdited();
    // The wizard is new in each row, so an edit by itself must show no message, even for the empty
    // password.
    EXPECT_EQ(wizard.state().passwordError, std::nullopt);
    const bool passed = wizard.submitMasterPassword();
    EXPECT_EQ(wizard.state().passwordError, row.passwordError);
    EXPECT_EQ(wizard.state().confirmError, row.confirmError);
    // The step is passed exactly when neither field has an error, and the next line ties the move
    // to the recovery step to the same result.
    EXPECT_EQ(passed, !row.passwordError && !row.confirmError);
    EXPECT_EQ(wizard.state().step, passed ? SetupStep::recovery : SetupStep::masterPassword);
  }
}

TEST_F(SetupWizardTest, ConfirmedWordsWithoutBiometricsCreateTheVaultWithTheirRecoveryBlock) {
  SetupWizard& wizard = atRecoveryStep(false);
  EXPECT_EQ(wizard.recoveryView(), RecoveryView::intro);
  wizard.enableRecovery();
  EXPECT_EQ(wizard.recoveryView(), RecoveryView::words);
  // Copied now, because enabling recovery a second time replaces the code in the state.
  const std::string words(wizard.state().recovery.recoveryCode->textView());
  wizard.openWordCheck();  // not before the box is ticked
  EXPECT_EQ(wizard.recoveryView(), RecoveryView::words);
  wizard.setCodeSaved(true);
  wizard.openWordCheck();
  ASSERT_EQ(wizard.recoveryView(), RecoveryView::check);
  // Back to the words and on again: a new check.
  wizard.backFromWordCheck();
  // Going back unticks the box, so the user has to confirm again that the words are saved. The
  // helper below starts over by enabling recovery once more and then ticks it.
  EXPECT_FALSE(wizard.state().recovery.codeSaved);
  confirmTheWords(wizard);

  EXPECT_EQ(vault_.state(), core::VaultState::unlocked);
  EXPECT_NE(wizard.state().step, SetupStep::biometric);
  EXPECT_EQ(recoveryDialogs_, 0);
  EXPECT_TRUE(password_.empty());
  std::optional<core::VaultFile> file = vaultFile();
  ASSERT_TRUE(file && file->hasCompleteRecovery());
  // The code stays readable in the wizard's state after the creation. Opening the file's recovery
  // block with it shows that the block belongs to the words confirmed last, not to the first set.
  const std::string applied(wizard.state().recovery.recoveryCode->textView());
  EXPECT_TRUE(
      runUntilComplete(core::openRecoveryBlock(*file, core::recoverySecretFromWords(applied)))
          .has_value());
  EXPECT_NE(applied, words);  // "Recovery-Code aktivieren" drew new words the second time
}

TEST_F(SetupWizardTest, SkippingNeedsBothDialogsThenCreatesAtOnceOrGoesToBiometrics) {
  // A no or a missing answer in either dialog cancels the skip: the intro stays, recovery stays
  // switched on and no vault is made.
  for (const auto& answers : std::vector<std::vector<std::optional<bool>>>{
           {false}, {std::nullopt}, {true, false}, {true, std::nullopt}}) {
    SetupWizard& wizard = atRecoveryStep(false);
    screen_.dialogs.answers.assign(answers.begin(), answers.end());
    wizard.skipRecoveryCode();
    drainMainContext();
    EXPECT_EQ(wizard.recoveryView(), RecoveryView::intro);
    EXPECT_TRUE(wizard.state().recovery.useRecoveryCode);
    EXPECT_EQ(vault_.state(), core::VaultState::uninitialized);
  }

  // With biometrics two yeses end the recovery step but create nothing yet. This case has to run
  // before the last one, which creates the vault in the service they share; after that the state
  // could no longer be uninitialized.
  SetupWizard& withBiometrics = atRecoveryStep(true);
  screen_.dialogs.answers = {true, true};
  withBiometrics.skipRecoveryCode();
  drainMainContext();
  EXPECT_EQ(withBiometrics.state().step, SetupStep::biometric);
  EXPECT_EQ(withBiometrics.recoveryView(), RecoveryView::done);
  EXPECT_EQ(vault_.state(), core::VaultState::uninitialized);

  SetupWizard& wizard = atRecoveryStep(false);
  screen_.dialogs.answers = {true, true};
  wizard.skipRecoveryCode();
  settle();
  EXPECT_EQ(vault_.state(), core::VaultState::unlocked);
  std::optional<core::VaultFile> file = vaultFile();
  ASSERT_TRUE(file);
  // The skipped code leaves a vault without a complete recovery block, in contrast to the
  // confirmed words above.
  EXPECT_FALSE(file->hasCompleteRecovery());
}

TEST_F(SetupWizardTest, AFailedCreationEmptiesTheFieldsSaysSoAndStays) {
  // The vaults' folder cannot be made: a file stands where it would be.
  const std::filesystem::path folder = core::defaultVaultFilePath().parent_path();
  // Any folder already there has to go first, as a stream cannot open a directory for writing. The
  // temporary stream closes at the end of its statement, so the file stands before the wizard
  // starts.
  std::filesystem::remove_all(folder);
  std::ofstream(folder) << "kein Ordner";
  SetupWizard& wizard = atRecoveryStep(true);
  confirmTheWords(wizard);
  ASSERT_EQ(wizard.state().step, SetupStep::biometric);
  // Typed again so that the empty fields checked below are the work of createVault and not of an
  // earlier step.
  password_ = confirmation_ = kPassword;
  wizard.createVault();
  settle();
  EXPECT_EQ(shownBar(), "Fehler beim Erstellen des Tresors.");
  EXPECT_EQ(screen_.snacks.current()->duration, 5s);
  EXPECT_EQ(screen_.snacks.current()->type, core::SnackType::error);
  EXPECT_TRUE(password_.empty());
  EXPECT_TRUE(confirmation_.empty());
  // The wizard stays on its last step and is no longer busy, so the user can type the password and
  // try again.
  EXPECT_EQ(wizard.state().step, SetupStep::biometric);
  EXPECT_FALSE(wizard.state().isCreating);
  EXPECT_EQ(vault_.state(), core::VaultState::uninitialized);
}

// Together with the next test this marks the limit of the proof's age: at exactly 30 seconds it
// still stores the key, at 31 it does not.
TEST_F(SetupWizardTest, TheSwitchsProofStoresTheKeyWhenThirtySecondsOld) {
  SetupWizard& wizard = atRecoveryStep(true);
  confirmTheWords(wizard);
  wizard.toggleBiometric(true);
  drainMainContext();
  ASSERT_TRUE(wizard.state().enableBiometric);
  // Moves the virtual clock after the switch has taken its proof, so the proof ages without any
  // real waiting.
  clock_.advanceBy(30s);
  wizard.createVault();
  settle();
  EXPECT_EQ(vault_.state(), core::VaultState::unlocked);
  EXPECT_TRUE(runUntilComplete(biometric_.isBiometricUnlockEnabled()));
  EXPECT_EQ(shownBar(), std::nullopt);
}

// An outdated proof does not stop the creation: the vault opens, biometric unlock stays off and no
// snack bar tells the user.
TEST_F(SetupWizardTest, AStaleProofStoresNoKeyAndSaysNothing) {
  SetupWizard& wizard = atRecoveryStep(true);
  confirmTheWords(wizard);
  wizard.toggleBiometric(true);
  drainMainContext();
  clock_.advanceBy(31s);
  wizard.createVault();
  settle();
  EXPECT_EQ(vault_.state(), core::VaultState::unlocked);
  EXPECT_FALSE(runUntilComplete(biometric_.isBiometricUnlockEnabled()));
  EXPECT_EQ(shownBar(), std::nullopt);
}

// The last step as the flow sees it, with words that are no recovery code.
struct FakeWizardScreen final : SetupWizardScreen {
  // The token belongs to this object, so the flow finds the screen still shown for as long as the
  // fake lives.
  platform::WeakLivenessToken shown() const override { return liveness.weak(); }
  // Writes into the same list as clearPasswordFields, so a test can check the order of both calls.
  void setCreating(bool creating) override { events.push_back(creating ? "creating" : "done"); }
  SecretBytes enteredPassword() const override { return SecretBytes::fromText(kPassword); }
  void clearPasswordFields() override { events.push_back("cleared"); }
  std::optional<SecretBytes> chosenRecoveryCode() const override {
    return SecretBytes::fromText("abandon abandon abandon");
  }
  bool biometricSwitchOn() const override { return true; }

  platform::LivenessToken liveness;
  std::vector<std::string> events;
};

TEST_F(SetupWizardTest, FailuresAfterTheVaultExistsKeepItAndSaySo) {
  // The proof is fresh when the flow runs, so the key fails on the unreachable storage. With a
  // stale proof the flow would say nothing, and the warning below would not appear.
  ASSERT_TRUE(runUntilComplete(biometric_.authenticate()));
  storage_.setAvailable(false);  // the keyring cannot be reached
  FakeWizardScreen wizard;
  runUntilComplete(
      createFirstVaultFlow(vault_, biometric_, wizard,
                           FirstVaultNotices{screen_.snacks, [this] { ++recoveryDialogs_; }}));
  // The fields are emptied before the busy state ends, although both later parts of the setup
  // fail.
  EXPECT_EQ(wizard.events, (std::vector<std::string>{"creating", "cleared", "done"}));
  EXPECT_EQ(vault_.state(), core::VaultState::unlocked);
  // The two failures take separate ways to the user: the recovery code goes through the callback,
  // biometrics through a warning bar. Neither undoes the vault.
  EXPECT_EQ(recoveryDialogs_, 1);
  EXPECT_EQ(shownBar(),
            "Tresor erstellt, aber Biometrie konnte nicht eingerichtet werden. Du kannst sie in "
            "den Einstellungen aktivieren.");
  EXPECT_EQ(screen_.snacks.current()->duration, 6s);
  EXPECT_EQ(screen_.snacks.current()->type, core::SnackType::warning);
  std::optional<core::VaultFile> file = vaultFile();
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->hasCompleteRecovery());
}

TEST_F(SetupWizardTest, TheBiometricSwitchNeedsTheUsersYes) {
  SetupWizard& wizard = make(true);
  // A refusal and an error both reach toggleBiometric, but they are different cases: the first
  // leaves the switch off, the second also puts up a message.
  authentication_.setAnswer(false);
  wizard.toggleBiometric(true);
  drainMainContext();
  EXPECT_FALSE(wizard.state().enableBiometric);
  authentication_.setError(platform::LocalAuthenticationError("NotAvailable", "kaputt"));
  wizard.toggleBiometric(true);
  drainMainContext();
  EXPECT_EQ(shownBar(), "Biometrie-Aktivierung fehlgeschlagen.");
}

TEST(RecoveryWordCheckTest, ChecksTrimmedLowerCasedWordsAndNamesTheFirstMismatch) {
  const std::string code = core::generateRecoveryCode();
  const std::vector<std::string_view> words = recoveryCodeWords(code);
  ASSERT_EQ(words.size(), 24u);
  // A generator that always answers 0 makes the shuffle a rotation: positions 1, 2, 3.
  RecoveryWordCheck check(SecretBytes::fromText(code), [](size_t) { return size_t{0}; });
  const std::array<size_t, 3>& at = check.checkPositions();
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
  const auto typed = [](std::string a, std::string b, std::string c) {
    return std::array<SecretBytes, 3>{SecretBytes::fromText(a), SecretBytes::fromText(b),
                                      SecretBytes::fromText(c)};
  };
  const auto upper = [](std::string_view word) {
    std::string text(word);
    std::transform(text.begin(), text.end(), text.begin(), ::toupper);
    return text;
  };
  const std::string w0(words[at[0]]), w1(words[at[1]]), w2(words[at[2]]);
  // Blanks, a tab and a line break around the words and capital letters in the first are all
  // forgiven.
  EXPECT_TRUE(check.confirm(typed("  " + upper(w0) + " ", w1 + "\t", "\n" + w2)));
  EXPECT_EQ(check.errorText(), std::nullopt);

  EXPECT_FALSE(check.confirm(typed(w1, w1, w2)));  // the right word in another field
  EXPECT_EQ(check.errorText(), "Wort " + std::to_string(at[0] + 1) + " stimmt nicht.");
  // Two fields are wrong here, but the message names the earlier one alone. It adds one to the
  // position, so a mismatch at position 4 would read as word 5.
  EXPECT_FALSE(check.confirm(typed(w0, "falsch", "auch falsch")));
  EXPECT_EQ(check.errorText(), "Wort " + std::to_string(at[1] + 1) + " stimmt nicht.");
  EXPECT_EQ(RecoveryWordCheck::fieldLabel(at[1]), "Wort Nr. " + std::to_string(at[1] + 1));
}

TEST(RecoveryWordCheckTest, EachCheckDrawsThreeDistinctAscendingPositions) {
  const std::string code = core::generateRecoveryCode();
  // Collects the different triples. Strictly rising positions prove in one go that they are sorted
  // and distinct, and then the last one is enough to check against the 24 words.
  std::set<std::array<size_t, 3>> drawn;
  for (int i = 0; i < 20; ++i) {
    RecoveryWordCheck check{SecretBytes::fromText(code)};
    const std::array<size_t, 3>& at = check.checkPositions();
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[2]);
    EXPECT_LT(at[2], 24u);
    drawn.insert(at);
  }
  // 2024 possible triples: twenty draws that all agree would mean no randomness.
  EXPECT_GT(drawn.size(), 1u);
}

}  // namespace
}  // namespace brimlode::shell
