/*
 * Runs one recovery code action from password prompt to displayed result. The card can vanish
 * during either wait, so its liveness is tested after each one before the state or the view is
 * touched. Failures become error text and do not leave the handler as exceptions from the service
 * call.
 */
#include "shell/recovery_code_card.h"

#include <exception>
#include <utility>

#include "shell/failure_message.h"

namespace brimlode::shell {

using platform::SecretBytes;
using platform::Task;

namespace {

// Brings the three service calls to one result: the new code, or none after disabling.
Task<std::optional<SecretBytes>> runAction(core::VaultService& service, RecoveryCodeAction action,
                                           SecretBytes password) {
  switch (action) {
    case RecoveryCodeAction::enable:
      co_return co_await service.enableRecoveryCode(std::move(password));
    case RecoveryCodeAction::regenerate:
      co_return co_await service.regenerateRecoveryCode(std::move(password));
    case RecoveryCodeAction::disable:
      co_await service.disableRecoveryCode(std::move(password));
      co_return std::nullopt;
  }
  co_return std::nullopt;
}

}  // namespace

Task<void> handleRecoveryCodeAction(core::VaultService& service, RecoveryCodeCardState& state,
                                    RecoveryCodeCardView& view, RecoveryCodeAction action,
                                    platform::WeakLivenessToken shown) {
  std::optional<SecretBytes> password = co_await view.promptMasterPassword();
  // Cancelling leaves the state as it was, including an earlier error text.
  if (!password || !shown.alive()) co_return;
  state.isBusy = true;
  state.errorText.reset();
  view.stateChanged();
  std::optional<std::string> failure;
  std::optional<SecretBytes> newCode;
  try {
    newCode = co_await runAction(service, action, std::move(*password));
  } catch (...) {
    failure = failureMessage(std::current_exception(), "Ein unerwarteter Fehler ist aufgetreten.");
  }
  if (!shown.alive()) co_return;
  if (failure) {
    state.errorText = std::move(failure);
  } else if (action == RecoveryCodeAction::disable) {
    // Closing can end the card, which is why liveness is tested again below before isBusy is
    // written.
    view.close();
  } else {
    state.shownCode = std::move(newCode);
  }
  if (!shown.alive()) co_return;
  state.isBusy = false;
  view.stateChanged();
}

}  // namespace brimlode::shell
