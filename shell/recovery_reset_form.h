#pragma once

#include <optional>
#include <string>

#include "core/service/vault_service.h"
#include "core/unlock/unlock_lockout.h"
#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"

namespace brimlode::shell {

// The form "Recovery-Code verwenden" of the forgot-password sheet.
struct RecoveryResetFormState {
  bool obscureNewPassword = true;
  bool isBusy = false;
  std::optional<std::string> errorText;
  std::optional<std::string> successText;
};

// The form's fields as its submit handler sees them.
class RecoveryResetFormView {
 public:
  virtual ~RecoveryResetFormView() = default;
  virtual platform::SecretBytes recoveryWords() const = 0;
  virtual platform::SecretBytes newPassword() const = 0;
  virtual platform::SecretBytes confirmation() const = 0;
  virtual void clearFields() = 0;
  // The state changed; the form rebuilds.
  virtual void stateChanged() = 0;
};

// "Tresor wiederherstellen": checks the words, the new password's rules and its confirmation,
// then resets the master password of every vault the code opens and ends a running lockout, so
// that the new password opens at once. `shown` is the form's liveness.
platform::Task<void> resetWithRecoveryCodeFlow(core::VaultService& service,
                                               core::UnlockLockout& lockout,
                                               RecoveryResetFormState& state,
                                               RecoveryResetFormView& view,
                                               platform::WeakLivenessToken shown);

}  // namespace brimlode::shell
