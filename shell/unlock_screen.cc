/*
 * Connects the unlock view to the password and biometric sequences, which run as coroutines and
 * get this object as their host. The setters change state_ first and then notify, so listeners
 * read the new values. Changes of the vault, the warning and the lockout arrive through listeners
 * tied to this controller's liveness, which dispose() revokes.
 */
#include "shell/unlock_screen.h"

#include "platform/async/spawn.h"
#include "shell/biometric_unlock_flow.h"
#include "shell/navigator.h"
#include "shell/password_unlock.h"

namespace brimlode::shell {

using platform::SecretBytes;
using platform::Task;

// The order of the fields matters: alive_ is declared before context_, so it exists when its weak
// token is taken here. The application services are dereferenced unchecked, so the context must
// provide them.
UnlockScreen::UnlockScreen(const ScreenContext& context, ViewHooks hooks)
    : context_(context.forPart(alive_.weak())),
      services_(*context.appServices()),
      hooks_(std::move(hooks)) {
  // Taken from the member, not the parameter, so that it ends with this controller even while the
  // surrounding screen stays.
  const platform::WeakLivenessToken shown = context_.liveness();
  vaultSubscription_ = services_.vault.addListener([this, shown] {
    if (shown.alive()) notify();
  });
  warningSubscription_ = services_.unlockSession.refreshStatus().addListener([this, shown] {
    if (shown.alive()) notify();
  });
  services_.lockout.showOn([this] { notify(); }, shown);
}

UnlockScreenContext UnlockScreen::sequenceContext() {
  UnlockSession& session = services_.unlockSession;
  return UnlockScreenContext{session.vaultAccess(), services_.biometric,     *this,
                             services_.lockout,     session.refreshStatus(), context_.liveness()};
}

std::string UnlockScreen::vaultName() const {
  const std::optional<core::VaultMeta>& current = services_.vault.currentVault();
  return current ? current->name : "Standard";
}

// A lockout covers errorText without clearing it, so the text returns when the countdown ends
// unless it was replaced meanwhile.
std::optional<std::string> UnlockScreen::statusText() const {
  if (lockedOut()) return services_.lockout.countdownText();
  return state_.errorText;
}

void UnlockScreen::toggleObscurePassword() {
  state_.obscurePassword = !state_.obscurePassword;
  notify();
}

void UnlockScreen::submit(SecretBytes password) {
  platform::spawn(submitMasterPassword(sequenceContext(), std::move(password)));
}

void UnlockScreen::unlockWithBiometrics() {
  if (!canUseSecondaryActions()) return;
  platform::spawn(biometricUnlockFlow(sequenceContext()));
}

void UnlockScreen::openForgotPassword(RouteBuilder page) {
  Navigator* navigator = context_.navigator();
  if (!canUseSecondaryActions() || navigator == nullptr) return;
  // The page is left by back navigation; its result is of no interest.
  Task<Navigator::Result> opened = navigator->push(RouteKind::page, {}, std::move(page));
  (void)opened;
}

Task<void> UnlockScreen::afterFirstFrame() {
  const platform::WeakLivenessToken shown = context_.liveness();
  core::UnlockLockout& lockout = services_.lockout;
  co_await lockout.restore();
  // The screen may have been disposed during the wait; from here on the code touches its state and
  // the view.
  if (!shown.alive()) co_return;
  const core::VaultService& vault = services_.vault;
  // Without a message the current text is kept, not cleared.
  if (vault.errorMessage()) setErrorText(vault.errorMessage());
  const bool afterFailure = vault.state() == core::VaultState::error;
  if (afterFailure) startShake();

  core::BiometricService& biometric = services_.biometric;
  bool enabled = false;
  try {
    enabled = co_await biometric.isBiometricUnlockEnabled();
  } catch (...) {
    // A failed query leaves the button as it was and skips the automatic prompt.
    co_return;
  }
  if (!shown.alive()) co_return;
  state_.showBiometricButton = enabled;
  notify();
  // With biometrics enabled, a vault in the error state gets only the button, while a locked one
  // gets the button and the prompt.
  if (enabled && !afterFailure) co_await biometricUnlockFlow(sequenceContext());
}

void UnlockScreen::setBusy(bool busy) {
  state_.isBusy = busy;
  notify();
}

void UnlockScreen::setErrorText(std::optional<std::string> text) {
  state_.errorText = std::move(text);
  notify();
}

void UnlockScreen::hideBiometricButton() {
  state_.showBiometricButton = false;
  notify();
}

}  // namespace brimlode::shell
