/*
 * Runs the coroutines behind the recovery card, the setup wizard's recovery step, the password
 * change dialog and the reset form, and checks what they leave in their state, on disk and in
 * their views. Small fake views answer the flows from scripted values and record the calls they
 * get back. The fixture supplies a VaultService with two registered vaults, and several
 * expectations reopen a vault file to see what was really written. Flows that wait on a view also
 * take a weak liveness token, which some tests revoke while a prompt is open to play a view that
 * has closed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/biometric/biometric_service.h"
#include "core/records/exceptions.h"
#include "core/recovery/recovery_code.h"
#include "core/storage/vault_storage.h"
#include "platform/base64.h"
#include "platform/fake_local_authentication.h"
#include "platform/file_io.h"
#include "platform/memory_secure_storage.h"
#include "platform/network_error.h"
#include "shell/master_password_change_flow.h"
#include "shell/recovery_code_card.h"
#include "shell/recovery_reset_form.h"
#include "shell/setup_wizard_recovery.h"
#include "tests/core/support/recovery_test_vaults.h"
#include "tests/fakes/recording_snack_notifier.h"
#include "tests/platform/secure_storage_contract.h"
#include "tests/support/main_loop.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::shell {
namespace {

using namespace brimlode::core;

using namespace std::chrono_literals;
using platform::SecretBytes;
using platform::Task;
using testing::kNewPassword;
using testing::kPassword;
using testing::openWithPassword;
using testing::runUntilComplete;
using testing::secret;
using testing::Snack;
using testing::textOf;

// The active "default" and "zweiter" share a password; the active vault is unlocked.
class RecoveryFlowsTest : public ::testing::Test {
 protected:
  // The file of "zweiter" and the registry must be on disk before initialize() runs, so that the
  // service starts with both vaults known. No file is written by hand for "default": createVault()
  // makes it and leaves that vault unlocked.
  void SetUp() override {
    second_ = testing::writePersonalVault("zweiter", kPassword, "Zweiter Eintrag");
    testing::writeRegistry(
        {testing::vaultRecord("default", true), testing::vaultRecord("zweiter")});
    runUntilComplete(service().initialize());
    runUntilComplete(service().createVault(secret(kPassword)));
  }
  VaultService& service() { return harness_.service(); }

  // Records failures until the lockout trips, so the tests need not know how many attempts are
  // allowed. While it is already locked out the loop body does not run, which lets a test call
  // this before each row of a table.
  void lockOut() {
    while (!lockout_.isLockedOut()) lockout_.recordFailure();
  }

  testing::VaultServiceHarness harness_;
  testing::TestVault second_;
  // Stands for the view being on screen. The flows get a weak handle to it, and revoking it tells
  // them that the view has gone.
  platform::LivenessToken shown_;
  testing::VirtualClock clock_;
  platform::MemorySecureStorage lockoutStorage_;
  // Takes the storage and the clock declared above it. Members are constructed in the order of
  // their declaration, so this one has to stay below them.
  UnlockLockout lockout_{lockoutStorage_, clock_, clock_};
};

// A card whose password prompt answers with a fixed text, or with nullopt as a cancelled prompt
// does. The counters show whether a flow touched the card at all.
class FakeCardView final : public RecoveryCodeCardView {
 public:
  explicit FakeCardView(std::optional<std::string> password) : password_(std::move(password)) {}
  Task<std::optional<SecretBytes>> promptMasterPassword() override {
    // Runs before the answer is given, so a test can change something while the prompt counts as
    // open.
    if (onPrompt) onPrompt();
    if (!password_) co_return std::nullopt;
    co_return secret(*password_);
  }
  void close() override { ++closed; }
  void stateChanged() override { ++changes; }

  std::function<void()> onPrompt;
  int closed = 0;
  int changes = 0;

 private:
  std::optional<std::string> password_;
};

// One state object goes through a failed enable, a successful one, a regeneration and a disabling,
// so each step also has to clean up what the step before it left behind.
TEST_F(RecoveryFlowsTest, CardActionsShowTheNewCodeOrTheServiceMessage) {
  RecoveryCodeCardState state;
  FakeCardView wrong("falsches Passwort");
  runUntilComplete(
      handleRecoveryCodeAction(service(), state, wrong, RecoveryCodeAction::enable, shown_.weak()));
  EXPECT_EQ(state.errorText, "Master-Passwort ist falsch.");
  EXPECT_FALSE(state.shownCode);
  EXPECT_FALSE(state.isBusy);

  FakeCardView right(kPassword);
  runUntilComplete(
      handleRecoveryCodeAction(service(), state, right, RecoveryCodeAction::enable, shown_.weak()));
  ASSERT_TRUE(state.shownCode);
  // Copied out as text because regenerating replaces shownCode, and the old words are needed for
  // the comparison.
  std::string first = textOf(*state.shownCode);
  EXPECT_TRUE(validateRecoveryCode(first));
  // The wrong password above left an error in this same state, so an empty errorText means that
  // the successful action cleared it.
  EXPECT_FALSE(state.errorText);
  EXPECT_TRUE(service().isRecoveryEnabled());

  runUntilComplete(handleRecoveryCodeAction(service(), state, right, RecoveryCodeAction::regenerate,
                                            shown_.weak()));
  EXPECT_NE(textOf(*state.shownCode), first);
  // "zweiter" is not the active vault, yet its file opens with the new words: regenerating the
  // code reaches the other vault as well.
  EXPECT_TRUE(testing::openWithRecoveryCode(second_.path, textOf(*state.shownCode)));

  runUntilComplete(handleRecoveryCodeAction(service(), state, right, RecoveryCodeAction::disable,
                                            shown_.weak()));
  // This card went through enable, regenerate and disable. A total of one shows that just one of
  // the three closed it; the new words would be lost from view if showing them closed the card
  // too.
  EXPECT_EQ(right.closed, 1);
  EXPECT_FALSE(service().isRecoveryEnabled());
}

TEST_F(RecoveryFlowsTest, CardActionDoesNothingWhenCancelledOrGone) {
  RecoveryCodeCardState state;
  // An old error is planted so that the test can tell an untouched state from one that was reset
  // to empty.
  state.errorText = "alt";
  FakeCardView cancelled(std::nullopt);
  runUntilComplete(handleRecoveryCodeAction(service(), state, cancelled, RecoveryCodeAction::enable,
                                            shown_.weak()));
  EXPECT_EQ(cancelled.changes, 0);
  EXPECT_EQ(state.errorText, "alt");

  FakeCardView closing(kPassword);
  // The token is revoked during the prompt, but the prompt still returns the right password. The
  // flow therefore has to look at the token after the wait; if it checked just before, recovery
  // would be enabled for a card nobody sees.
  closing.onPrompt = [this] { shown_.revoke(); };
  runUntilComplete(handleRecoveryCodeAction(service(), state, closing, RecoveryCodeAction::enable,
                                            shown_.weak()));
  EXPECT_EQ(closing.changes, 0);
  EXPECT_FALSE(service().isRecoveryEnabled());
}

// Answers the dialogs by position: the first confirm() gets the first answer, the second confirm()
// the next one. A nullopt answer stands for a dialog dismissed without a choice.
class ScriptedDialogs final : public ConfirmationDialogs {
 public:
  explicit ScriptedDialogs(std::vector<std::optional<bool>> answers)
      : answers_(std::move(answers)) {}
  Task<std::optional<bool>> confirm(ConfirmationDialog dialog) override {
    shown.push_back(dialog);
    // The dialog is already in `shown` when the hook runs, so a hook can tell from the size which
    // dialog is open.
    if (onConfirm) onConfirm();
    // The index is one less than the size because the push came first. With the answers {false},
    // the first dialog reads index 0; a second one would read index 1, and at() would throw, so a
    // dialog too many cannot pass unnoticed.
    std::optional<bool> answer = answers_.at(shown.size() - 1);
    co_return answer;
  }
  std::vector<ConfirmationDialog> shown;
  std::function<void()> onConfirm;

 private:
  std::vector<std::optional<bool>> answers_;
};

TEST(SetupWizardRecoveryTest, EnablingGeneratesFreshWords) {
  SetupWizardRecoveryState state;
  // Both flags start at the opposite of what is expected, so the checks below prove that the step
  // sets them. codeSaved has to fall back to false because the fresh words have not been saved by
  // anyone yet.
  state.useRecoveryCode = false;
  state.codeSaved = true;
  enableRecoveryStep(state);
  ASSERT_TRUE(state.recoveryCode);
  std::string first = textOf(*state.recoveryCode);
  EXPECT_TRUE(validateRecoveryCode(first));
  EXPECT_TRUE(state.useRecoveryCode);
  EXPECT_FALSE(state.codeSaved);
  enableRecoveryStep(state);
  EXPECT_NE(textOf(*state.recoveryCode), first);
}

TEST(SetupWizardRecoveryTest, SkippingNeedsBothConfirmations) {
  // One run of the skip question: the answers given, how many dialogs must appear, and whether
  // recovery ends up skipped.
  struct Case {
    std::vector<std::optional<bool>> answers;
    size_t dialogs;
    bool skipped;
  };
  // A refusal ends the sequence where it happens. {false} stops after 1 dialog, {true, false}
  // after 2, and a dismissed dialog counts like a refusal. Just {true, true} skips: proceeded
  // becomes 1, recoveryDone true, and the generated code is dropped.
  for (const Case& row : std::vector<Case>{{{false}, 1, false},
                                           {{std::nullopt}, 1, false},
                                           {{true, false}, 2, false},
                                           {{true, std::nullopt}, 2, false},
                                           {{true, true}, 2, true}}) {
    SetupWizardRecoveryState state;
    // Generates a code first. Without one, the check that a declined skip keeps the code could not
    // hold, and the check that a skip removes it would prove nothing.
    enableRecoveryStep(state);
    ScriptedDialogs dialogs(row.answers);
    int proceeded = 0;
    platform::LivenessToken shown;
    runUntilComplete(skipRecovery(
        state, dialogs, [&] { ++proceeded; }, shown.weak()));
    EXPECT_EQ(dialogs.shown.size(), row.dialogs);
    EXPECT_EQ(proceeded, row.skipped ? 1 : 0);
    EXPECT_EQ(state.recoveryDone, row.skipped);
    EXPECT_EQ(state.useRecoveryCode, !row.skipped);
    EXPECT_EQ(state.recoveryCode.has_value(), !row.skipped);
  }
}

TEST(SetupWizardRecoveryTest, SkipDialogsAndAWizardClosedMeanwhile) {
  SetupWizardRecoveryState state;
  ScriptedDialogs dialogs({true, true});
  platform::LivenessToken shown;
  // The wizard closes while the second dialog is open, although both scripted answers are yes. The
  // flow must not call the proceed callback or mark the step as done after that.
  dialogs.onConfirm = [&] {
    if (dialogs.shown.size() == 2) shown.revoke();
  };
  int proceeded = 0;
  runUntilComplete(skipRecovery(
      state, dialogs, [&] { ++proceeded; }, shown.weak()));
  EXPECT_EQ(proceeded, 0);
  EXPECT_FALSE(state.recoveryDone);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].title, "Recovery-Code überspringen?");
  EXPECT_EQ(dialogs.shown[0].text,
            "Ohne Recovery-Code gibt es KEINE Möglichkeit, deinen Tresor wiederherzustellen, falls "
            "du dein Master-Passwort vergisst. Willst du wirklich fortfahren?");
  EXPECT_EQ(dialogs.shown[0].cancelLabel, "Abbrechen");
  EXPECT_EQ(dialogs.shown[0].confirmLabel, "Weiter ohne Recovery");
  EXPECT_FALSE(dialogs.shown[0].destructive);
  EXPECT_EQ(dialogs.shown[1].title, "Bestätigung");
  EXPECT_EQ(dialogs.shown[1].text,
            "Master-Passwort vergessen = alle Daten verloren. Verstanden und akzeptiert?");
  EXPECT_EQ(dialogs.shown[1].cancelLabel, "Zurück");
  EXPECT_EQ(dialogs.shown[1].confirmLabel, "Ja, überspringen");
  EXPECT_TRUE(dialogs.shown[1].destructive);
}

// Plays the password change dialog from two texts. Each setBusy() call is kept in order, so a test
// can see that the flow switched busy on and then off again.
class FakeChangeDialog final : public ChangeMasterPasswordDialogView {
 public:
  FakeChangeDialog(std::string current, std::string next) : current_(current), next_(next) {}
  bool validateForm() override { return valid; }
  SecretBytes currentPassword() const override { return secret(current_); }
  SecretBytes newPassword() const override { return secret(next_); }
  void setBusy(bool busy) override { busyChanges.push_back(busy); }
  // Empties the texts as well as counting, so a flow that read the passwords after clearing the
  // fields would get empty ones.
  void clearFields() override { current_.clear(), next_.clear(), ++cleared; }
  void close() override { ++closed; }

  bool valid = true;
  std::vector<bool> busyChanges;
  int cleared = 0;
  int closed = 0;

 private:
  std::string current_;
  std::string next_;
};

// Stands in for the biometric service and keeps what a password change hands over. The keys arrive
// by const reference, so it stores copies that outlive the call.
class RecordingBiometrics final : public BiometricKeyRenewal {
 public:
  Task<bool> isBiometricUnlockEnabled() override { co_return enabled; }
  Task<void> updateLegacyBiometricKey(const SecretBytes& key) override {
    if (fails) throw std::runtime_error("secure storage unavailable");
    legacyKey = key.copy();
    co_return;
  }
  Task<void> updateBiometricKeysAfterPasswordChange(
      const std::map<std::string, SecretBytes>& keys) override {
    // insert_or_assign lets a later renewal replace the key of the same vault; a plain insert
    // would keep the old one.
    for (const auto& [id, key] : keys) vaultKeys.insert_or_assign(id, key.copy());
    co_return;
  }
  bool enabled = true;
  bool fails = false;
  std::optional<SecretBytes> legacyKey;
  std::map<std::string, SecretBytes> vaultKeys;
};

TEST_F(RecoveryFlowsTest, ChangeFlowChangesTheKeyRenewsBiometricsAndCloses) {
  FakeChangeDialog dialog(kPassword, kNewPassword);
  RecordingBiometrics biometrics;
  testing::RecordingSnackNotifier snacks;
  runUntilComplete(changeMasterPasswordFlow(service(), dialog, biometrics, snacks, shown_.weak()));

  EXPECT_EQ(snacks.snacks,
            (std::vector<Snack>{{"Master-Passwort geändert", SnackType::success, 4s}}));
  EXPECT_EQ(dialog.closed, 1);
  EXPECT_EQ(dialog.cleared, 1);
  EXPECT_EQ(dialog.busyChanges, (std::vector<bool>{true, false}));
  // Opens the file from disk with the new password, so a change that was held in memory alone
  // would fail here.
  EXPECT_TRUE(openWithPassword(vaultFilePath("default"), kNewPassword));
  ASSERT_TRUE(biometrics.legacyKey);
  // passwordKey() is read after the flow has ended and is thus the new key. The renewal must have
  // received this one and not the key that was valid before.
  EXPECT_TRUE(std::ranges::equal(biometrics.legacyKey->view(), service().passwordKey()->view()));
  ASSERT_TRUE(biometrics.vaultKeys.contains("default"));
  EXPECT_TRUE(std::ranges::equal(biometrics.vaultKeys.at("default").view(),
                                 service().passwordKey()->view()));
}

// Three dialogs run in turn against one service: one with an invalid form, one with a wrong
// current password, and one that succeeds while the biometric renewal throws.
TEST_F(RecoveryFlowsTest, ChangeFlowKeepsTheDialogOpenOnFailure) {
  testing::RecordingSnackNotifier snacks;
  RecordingBiometrics biometrics;
  FakeChangeDialog invalid(kPassword, kNewPassword);
  invalid.valid = false;
  runUntilComplete(changeMasterPasswordFlow(service(), invalid, biometrics, snacks, shown_.weak()));
  // An invalid form ends the flow before it turns busy. It leaves no snack either, since the check
  // after the next dialog finds exactly one.
  EXPECT_TRUE(invalid.busyChanges.empty());

  FakeChangeDialog wrong("Falsches-Passwort-1", kNewPassword);
  runUntilComplete(changeMasterPasswordFlow(service(), wrong, biometrics, snacks, shown_.weak()));
  EXPECT_EQ(snacks.snacks,
            (std::vector<Snack>{{"Aktuelles Passwort ist falsch.", SnackType::error, 4s}}));
  EXPECT_EQ(wrong.closed, 0);
  EXPECT_EQ(wrong.cleared, 0);
  EXPECT_EQ(wrong.busyChanges, (std::vector<bool>{true, false}));
  EXPECT_FALSE(biometrics.legacyKey);

  // A failing biometric renewal does not undo or fail the change.
  biometrics.fails = true;
  // Starts from kPassword again, which works because neither of the two failed attempts changed
  // the password.
  FakeChangeDialog right(kPassword, kNewPassword);
  runUntilComplete(changeMasterPasswordFlow(service(), right, biometrics, snacks, shown_.weak()));
  EXPECT_EQ(right.closed, 1);
  EXPECT_TRUE(openWithPassword(vaultFilePath("default"), kNewPassword));
}

// Uses the BiometricService over an in-memory storage where the other tests use a recorder, so
// this one checks the stored entries themselves.
TEST_F(RecoveryFlowsTest, ChangeFlowRenewsWhatTheBiometricServiceStores) {
  platform::MemorySecureStorage storage;
  platform::FakeLocalAuthentication localAuthentication;
  BiometricService biometrics(localAuthentication, storage, platform::systemClock());
  // The flow replaces the service's key, so the old one is copied first. It is needed for
  // enrolling here and for the comparison after the change.
  SecretBytes oldKey = service().passwordKey()->copy();
  runUntilComplete(biometrics.enableBiometricUnlock(oldKey));
  runUntilComplete(biometrics.storeBiometricKeys(service().unlockedPasswordKeys()));
  FakeChangeDialog dialog(kPassword, kNewPassword);
  testing::RecordingSnackNotifier snacks;

  runUntilComplete(changeMasterPasswordFlow(service(), dialog, biometrics, snacks, shown_.weak()));

  ASSERT_EQ(dialog.closed, 1);
  // This span borrows the bytes of the service's current key, so nothing further down may change
  // the password again.
  std::span<const uint8_t> newKey = service().passwordKey()->view();
  // Guards the checks that follow: if the key had stayed the same, the old stored entries would
  // match it and pass without any renewal.
  ASSERT_FALSE(std::ranges::equal(newKey, oldKey.view()));
  std::optional<SecretBytes> legacy = runUntilComplete(storage.read(kLegacyBiometricKeyKey));
  ASSERT_TRUE(legacy);
  // The entry is stored as text, so it is compared with the base64 form of the key and not with
  // its bytes.
  EXPECT_EQ(legacy->textView(), platform::base64Encode(newKey));
  std::optional<BiometricKeyMap> keys = runUntilComplete(biometrics.loadBiometricKeys());
  ASSERT_TRUE(keys && keys->contains("default"));
  EXPECT_TRUE(std::ranges::equal(keys->at("default").view(), newKey));
}

// The text depends on the type of the exception. A VaultServiceException passes its own message
// on, while the messages of the others, such as "Connection refused", are replaced by fixed
// sentences.
TEST(MasterPasswordChangeFailureTextTest, NamesTheKindOfFailure) {
  EXPECT_EQ(masterPasswordChangeFailureText(
                std::make_exception_ptr(VaultServiceException("Tresor ist gesperrt."))),
            "Tresor ist gesperrt.");
  EXPECT_EQ(masterPasswordChangeFailureText(
                std::make_exception_ptr(platform::NetworkError("Connection refused"))),
            "Netzwerkfehler. Bitte Internetverbindung prüfen und erneut versuchen.");
  EXPECT_EQ(masterPasswordChangeFailureText(
                std::make_exception_ptr(platform::NetworkTimeoutError("No answer in 30 s"))),
            "Zeitüberschreitung. Bitte später erneut versuchen.");
  for (std::exception_ptr other : {std::make_exception_ptr(LocalStorageException("x")),
                                   std::make_exception_ptr(std::runtime_error("x"))}) {
    EXPECT_EQ(masterPasswordChangeFailureText(other),
              "Master-Passwort-Änderung fehlgeschlagen. Bitte später erneut versuchen.");
  }
}

// Plays the reset form from three texts. Unlike the fake change dialog, clearFields() counts the
// call and leaves the texts as they are.
class FakeResetForm final : public RecoveryResetFormView {
 public:
  FakeResetForm(std::string words, std::string password, std::string confirmation)
      : words_(words), password_(password), confirmation_(confirmation) {}
  SecretBytes recoveryWords() const override { return secret(words_); }
  SecretBytes newPassword() const override { return secret(password_); }
  SecretBytes confirmation() const override { return secret(confirmation_); }
  void clearFields() override { ++cleared; }
  void stateChanged() override { ++changes; }
  int cleared = 0;
  int changes = 0;

 private:
  std::string words_, password_, confirmation_;
};

TEST_F(RecoveryFlowsTest, ResetFormRefusesBadInputWithItsMessages) {
  // A well-formed code that was never enabled for a vault. It gets past the check of the words, so
  // the later rows reach the password rules and, in the last row, the search for a matching vault.
  std::string words = generateRecoveryCode();
  struct Case {
    std::string words, password, confirmation, message;
  };
  // Each row satisfies the rules of the rows before it. "Kurz-Pass1!" has 11 characters and fails
  // the minimum of 12; "nur-kleinbuchstaben-1" is long enough but has no capital letter.
  for (const Case& row : std::vector<Case>{
           {"abandon abandon", kNewPassword, kNewPassword,
            "Ungültiger Recovery-Code (24 Wörter, BIP39)."},
           {words, "Kurz-Pass1!", "Kurz-Pass1!", "Mindestens 12 Zeichen erforderlich."},
           {words, "nur-kleinbuchstaben-1", "nur-kleinbuchstaben-1",
            "Mindestens ein Großbuchstabe erforderlich."},
           {words, kNewPassword, "Anderes-Passwort-2025!", "Passwörter stimmen nicht überein."},
           // Valid input, but the code belongs to no vault here.
           {words, kNewPassword, kNewPassword,
            "Recovery-Code passt zu keinem Tresor auf diesem Gerät."}}) {
    RecoveryResetFormState state;
    FakeResetForm form(row.words, row.password, row.confirmation);
    // The lockout is in force before each attempt, and a refused reset must leave it so. Otherwise
    // typing any invalid code would be a way around the waiting time.
    lockOut();
    runUntilComplete(resetWithRecoveryCodeFlow(service(), lockout_, state, form, shown_.weak()));
    EXPECT_TRUE(lockout_.isLockedOut());
    EXPECT_EQ(state.errorText, row.message);
    EXPECT_FALSE(state.successText);
    EXPECT_FALSE(state.isBusy);
    EXPECT_EQ(form.cleared, 0);
  }
  EXPECT_TRUE(service().isUnlocked());
}

TEST_F(RecoveryFlowsTest, ResetFormReportsTheVaultsRestored) {
  std::string words = textOf(runUntilComplete(service().enableRecoveryCode(secret(kPassword))));
  // Adds a line break, spaces and capitals around the real words, as pasted or typed input may
  // have, and the flow still has to recognise the code.
  std::string typed = "\n  " + words + "  ";
  std::transform(typed.begin(), typed.end(), typed.begin(), ::toupper);
  RecoveryResetFormState state;
  state.errorText = "alt";
  FakeResetForm form(typed, kNewPassword, kNewPassword);
  lockOut();

  runUntilComplete(resetWithRecoveryCodeFlow(service(), lockout_, state, form, shown_.weak()));

  // The count is 2 because the code was enabled while "default" and "zweiter" shared one password,
  // so it fits both.
  EXPECT_EQ(state.successText,
            "Erfolg! 2 Tresor(e) wiederhergestellt. Du kannst dich jetzt mit dem neuen Passwort "
            "einloggen.");
  EXPECT_FALSE(state.errorText);
  EXPECT_FALSE(state.isBusy);
  EXPECT_EQ(form.cleared, 1);
  EXPECT_TRUE(openWithPassword(second_.path, kNewPassword));
  // The new password opens at once, and a restart restores no lockout.
  EXPECT_FALSE(lockout_.isLockedOut());
  EXPECT_EQ(lockout_.failedAttempts(), 0);
  EXPECT_EQ(testing::readText(lockoutStorage_, kUnlockFailedAttemptsKey), std::nullopt);
  EXPECT_EQ(testing::readText(lockoutStorage_, kUnlockLockoutUntilKey), std::nullopt);
}

TEST_F(RecoveryFlowsTest, ResetFormNamesOtherFailuresPlainly) {
  std::string words = textOf(runUntilComplete(service().enableRecoveryCode(secret(kPassword))));
  // The file is damaged after the code was enabled, so the code itself is valid and the failure
  // comes from reading this vault.
  platform::writeFileAtomically(second_.path, "{kaputt", 0600);
  RecoveryResetFormState state;
  FakeResetForm form(words, kNewPassword, kNewPassword);
  runUntilComplete(resetWithRecoveryCodeFlow(service(), lockout_, state, form, shown_.weak()));
  EXPECT_EQ(state.errorText, "Wiederherstellung fehlgeschlagen. Bitte erneut versuchen.");
  EXPECT_EQ(form.cleared, 0);
  // The healthy vault still opens with the old password, so the failure on the damaged one did not
  // leave the two with different passwords.
  EXPECT_TRUE(openWithPassword(vaultFilePath("default"), kPassword));
}

}  // namespace
}  // namespace brimlode::shell
