#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "shell/confirmation_dialogs.h"

namespace brimlode::shell {

// The recovery-code step of the setup wizard.
struct SetupWizardRecoveryState {
  // False once the user skipped the recovery code.
  bool useRecoveryCode = true;
  // The generated words, kept to be shown, checked and applied once the vault exists.
  std::optional<platform::SecretBytes> recoveryCode;
  // The code was confirmed or skipped.
  bool recoveryDone = false;
  // The check box "the code is written down".
  bool codeSaved = false;
};

// "Recovery-Code aktivieren (empfohlen)": the recovery code is chosen and new words are generated.
void enableRecoveryStep(SetupWizardRecoveryState& state);

// "Überspringen (Experten-Mode)": two confirmations; only when both answer true and the wizard is
// still shown the code is dropped, the skip recorded and `proceedAfterStep` goes on.
platform::Task<void> skipRecovery(SetupWizardRecoveryState& state, ConfirmationDialogs& dialogs,
                                  std::function<void()> proceedAfterStep,
                                  platform::WeakLivenessToken shown);

}  // namespace brimlode::shell
