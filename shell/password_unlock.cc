#include "shell/password_unlock.h"

#include "platform/async/spawn.h"
#include "shell/biometric_key_refresh.h"
#include "shell/failure_message.h"

namespace brimlode::shell {

using platform::SecretBytes;
using platform::Task;

Task<void> submitMasterPassword(UnlockScreenContext context, SecretBytes password) {
  if (context.lockout.isLockedOut() || context.screen.isBusy()) co_return;
  if (password.empty()) {
    context.screen.setErrorText("Bitte Master-Passwort eingeben");
    co_return;
  }
  co_await attemptPasswordUnlock(context, std::move(password));
}

Task<void> attemptPasswordUnlock(UnlockScreenContext context, SecretBytes password) {
  if (context.lockout.isLockedOut()) co_return;
  context.screen.setBusy(true);
  context.screen.setErrorText(std::nullopt);
  std::optional<std::string> failure;
  try {
    co_await context.vault.unlockWithPassword(std::move(password));
  } catch (...) {
    failure = failureMessage(std::current_exception(), kUnlockFailedText);
  }

  if (!failure) {
    if (context.shown()) context.screen.clearPasswordField();
    co_await context.lockout.recordSuccess();
    if (context.shown()) context.screen.setBusy(false);
    platform::spawn(refreshBiometricKeysAfterUnlock(context));
    co_return;
  }

  // Counted also when the screen went meanwhile, as it does while each unlock runs; the next
  // screen shows the vault service's error or the lockout.
  bool lockedOut = context.lockout.recordFailure();
  if (!context.shown()) co_return;
  context.screen.clearPasswordField();
  context.screen.startShake();
  // During a lockout its countdown takes the place of the error text.
  context.screen.setErrorText(lockedOut ? std::nullopt : failure);
  context.screen.setBusy(false);
}

}  // namespace brimlode::shell
