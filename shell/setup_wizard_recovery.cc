/*
 * Carries out the two choices of the recovery step on a state the wizard owns: generating a code,
 * or dropping it after two confirmations. The skip is a coroutine that holds the state by
 * reference across two dialogs, so it checks that the wizard is still shown before going on after
 * each.
 */
#include "shell/setup_wizard_recovery.h"

#include <utility>

#include "core/recovery/recovery_code.h"

namespace brimlode::shell {

using platform::SecretBytes;
using platform::Task;

namespace {

// A dialog that closes without an answer counts as false, so dismissing either warning keeps the
// recovery code.
Task<bool> confirmed(ConfirmationDialogs& dialogs, ConfirmationDialog dialog) {
  std::optional<bool> answer = co_await dialogs.confirm(std::move(dialog));
  co_return answer.value_or(false);
}

}  // namespace

void enableRecoveryStep(SetupWizardRecoveryState& state) {
  state.useRecoveryCode = true;
  // The old words go first, so none of them remain if generating new ones throws.
  state.recoveryCode.reset();
  state.recoveryCode = SecretBytes::takeText(core::generateRecoveryCode());
  state.codeSaved = false;
}

Task<void> skipRecovery(SetupWizardRecoveryState& state, ConfirmationDialogs& dialogs,
                        std::function<void()> proceedAfterStep, platform::WeakLivenessToken shown) {
  ConfirmationDialog warning{
      "Recovery-Code überspringen?",
      "Ohne Recovery-Code gibt es KEINE Möglichkeit, deinen Tresor wiederherzustellen, falls du "
      "dein Master-Passwort vergisst. Willst du wirklich fortfahren?",
      "Abbrechen", "Weiter ohne Recovery"};
  bool first = co_await confirmed(dialogs, std::move(warning));
  if (!first || !shown.alive()) co_return;
  ConfirmationDialog confirmation{
      "Bestätigung", "Master-Passwort vergessen = alle Daten verloren. Verstanden und akzeptiert?",
      "Zurück", "Ja, überspringen", true};
  bool second = co_await confirmed(dialogs, std::move(confirmation));
  if (!second || !shown.alive()) co_return;
  state.useRecoveryCode = false;
  state.recoveryCode.reset();
  state.recoveryDone = true;
  // Runs last, so that the continuation finds the skip already recorded.
  proceedAfterStep();
}

}  // namespace brimlode::shell
