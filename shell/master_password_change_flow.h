#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "core/biometric/biometric_key_renewal.h"
#include "core/service/vault_service.h"
#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "shell/snack_notifier.h"

namespace brimlode::shell {

// The dialog "Master-Passwort ändern" as its submit handler sees it.
class ChangeMasterPasswordDialogView {
 public:
  virtual ~ChangeMasterPasswordDialogView() = default;
  // Runs the checks of the three fields and shows their messages; true when all pass.
  virtual bool validateForm() = 0;
  virtual platform::SecretBytes currentPassword() const = 0;
  virtual platform::SecretBytes newPassword() const = 0;
  // Busy disables the fields, the buttons and every way of closing the dialog.
  virtual void setBusy(bool busy) = 0;
  virtual void clearFields() = 0;
  virtual void close() = 0;
};

// The messages under the three fields after "Ändern", all checked together; none where a field
// passes. The new password gets the first blocking message of the master-password policy.
struct ChangeMasterPasswordErrors {
  std::optional<std::string> current;
  std::optional<std::string> newPassword;
  std::optional<std::string> confirmation;

  bool valid() const { return !current && !newPassword && !confirmation; }
};
ChangeMasterPasswordErrors checkChangeMasterPasswordForm(std::string_view current,
                                                         std::string_view newPassword,
                                                         std::string_view confirmation);

// The notice for a failed change: the message of a VaultServiceException, else a text for a
// connection failure, a time-out or anything else.
std::string masterPasswordChangeFailureText(const std::exception_ptr& failure);

// "Ändern": validates the form, changes the master password, renews the biometric keys (their
// failures are passed over), then closes the dialog with a notice; a failure leaves it open with
// its texts and shows an error notice. `shown` is the dialog's liveness.
platform::Task<void> changeMasterPasswordFlow(core::VaultService& service,
                                              ChangeMasterPasswordDialogView& dialog,
                                              core::BiometricKeyRenewal& biometrics,
                                              SnackNotifier& notifier,
                                              platform::WeakLivenessToken shown);

}  // namespace brimlode::shell
