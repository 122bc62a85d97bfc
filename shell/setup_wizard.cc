/*
 * Drives the first-run wizard from the master password through the recovery code and the biometric
 * step to creating the vault. The view calls these methods; they change state_ and then call
 * notify(). A valid password leads to the recovery step, and finishing or skipping that step goes
 * through proceedAfterStep, which shows the biometric step or creates the vault directly. The
 * asynchronous flows for the biometric switch and for vault creation get the wizard itself as
 * their host and report back through its setters.
 */
#include "shell/setup_wizard.h"

#include <chrono>

#include "platform/async/spawn.h"
#include "shell/snack_bar_host.h"

namespace brimlode::shell {

using namespace std::chrono_literals;
using platform::SecretBytes;
using platform::Task;

namespace {

// Characters, not bytes: a UTF-8 continuation byte starts none.
size_t characterCount(std::string_view text) {
  // "für" has four bytes, and the second byte of "ü" is skipped, so the count is 3. A combining
  // accent is a code point of its own and counts separately.
  size_t count = 0;
  for (char byte : text) {
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

SetupWizard::SetupWizard(const ScreenContext& context, bool restoreStep, ViewHooks hooks)
    : context_(context.forPart(alive_.weak())),
      services_(*context.appServices()),
      restoreStep_(restoreStep),
      hooks_(std::move(hooks)) {}

Task<void> SetupWizard::loadBiometricAvailabilityIntoState() {
  // The token is taken before the wait, because the wizard may be gone when the coroutine resumes;
  // no member may be touched until it has been tested.
  const platform::WeakLivenessToken shown = context_.liveness();
  const bool available = co_await services_.biometric.isAvailable();
  if (!shown.alive()) co_return;
  state_.biometricAvailable = available;
  notify();
}

void SetupWizard::goTo(SetupStep step) {
  if (step == SetupStep::restore && !restoreStep_) return;
  state_.step = step;
  notify();
}

void SetupWizard::toggleObscurePassword() {
  state_.obscurePassword = !state_.obscurePassword;
  notify();
}

void SetupWizard::toggleObscureConfirm() {
  state_.obscureConfirm = !state_.obscureConfirm;
  notify();
}

bool SetupWizard::submitMasterPassword() {
  const SecretBytes password = hooks_.password();
  const SecretBytes confirmation = hooks_.confirmation();
  state_.passwordError.reset();
  // Both errors are cleared first and the two fields are judged separately, so one attempt can set
  // both: "abc" with "abd" is too short and does not match.
  state_.confirmError.reset();
  if (password.empty()) {
    state_.passwordError = "Bitte ein Passwort eingeben";
  } else if (characterCount(password.textView()) < kWizardMinimumPasswordLength) {
    state_.passwordError = "Mindestens 12 Zeichen erforderlich";
  }
  if (confirmation.textView() != password.textView()) {
    state_.confirmError = "Passwörter stimmen nicht überein";
  }
  const bool passed = !state_.passwordError && !state_.confirmError;
  if (passed) state_.step = SetupStep::recovery;
  notify();
  return passed;
}

RecoveryView SetupWizard::recoveryView() const {
  const SetupWizardRecoveryState& recovery = state_.recovery;
  // The order matters: confirmWords leaves the code in place, so a finished step would otherwise
  // show the words again.
  if (recovery.recoveryDone) return RecoveryView::done;
  if (!recovery.recoveryCode) return RecoveryView::intro;
  return wordCheck_ ? RecoveryView::check : RecoveryView::words;
}

void SetupWizard::enableRecovery() {
  enableRecoveryStep(state_.recovery);
  wordCheck_.reset();
  notify();
}

void SetupWizard::skipRecoveryCode() {
  ConfirmationDialogs* dialogs = context_.dialogs();
  if (dialogs == nullptr) return;
  platform::spawn(skipRecovery(
      state_.recovery, *dialogs,
      [this] {
        wordCheck_.reset();
        notify();
        proceedAfterStep();
      },
      context_.liveness()));
}

void SetupWizard::backFromWords() {
  // Without a code recoveryView() falls back to the intro, and openWordCheck() refuses to open.
  state_.recovery.recoveryCode.reset();
  state_.recovery.codeSaved = false;
  notify();
}

void SetupWizard::setCodeSaved(bool saved) {
  state_.recovery.codeSaved = saved;
  notify();
}

void SetupWizard::openWordCheck() {
  const SetupWizardRecoveryState& recovery = state_.recovery;
  if (!recovery.codeSaved || !recovery.recoveryCode) return;
  // The check works on its own copy, so the code stays in the state for chosenRecoveryCode().
  wordCheck_.emplace(recovery.recoveryCode->copy());
  notify();
}

void SetupWizard::backFromWordCheck() {
  wordCheck_.reset();
  // The code is kept, so the view returns to the words, but saving must be confirmed again before
  // the check reopens.
  state_.recovery.codeSaved = false;
  notify();
}

void SetupWizard::confirmWords(const std::array<SecretBytes, 3>& typed) {
  if (!wordCheck_) return;
  const bool confirmed = wordCheck_->confirm(typed);
  // After wrong words wordCheck_ stays, so the user can try again in the same view.
  if (confirmed) {
    wordCheck_.reset();
    state_.recovery.recoveryDone = true;
  }
  notify();
  if (confirmed) proceedAfterStep();
}

void SetupWizard::proceedAfterStep() {
  if (state_.biometricAvailable) {
    goTo(SetupStep::biometric);
  } else {
    createVault();
  }
}

void SetupWizard::toggleBiometric(bool on) {
  platform::spawn(onBiometricToggle(on, services_.biometric, *this, context_.liveness()));
}

void SetupWizard::createVault() {
  SnackBarHost* bars = context_.snackHost();
  // A second call during creation is dropped. The notices hold a reference to the snack bar host,
  // so creation does not start without one.
  if (state_.isCreating || bars == nullptr) return;
  platform::spawn(createFirstVaultFlow(services_.vault, services_.biometric, *this,
                                       FirstVaultNotices{*bars, hooks_.recoveryNotActivated}));
}

void SetupWizard::setBiometricSwitch(bool on) {
  state_.enableBiometric = on;
  notify();
}

void SetupWizard::showErrorSnack(std::string text) {
  if (SnackBarHost* bars = context_.snackHost())
    bars->show(std::move(text), core::SnackType::error);
}

void SetupWizard::setCreating(bool creating) {
  state_.isCreating = creating;
  notify();
}

std::optional<SecretBytes> SetupWizard::chosenRecoveryCode() const {
  const SetupWizardRecoveryState& recovery = state_.recovery;
  // A code alone is not enough: with useRecoveryCode off, the result is empty even if one is held.
  if (!recovery.useRecoveryCode || !recovery.recoveryCode) return std::nullopt;
  return recovery.recoveryCode->copy();
}

}  // namespace brimlode::shell
