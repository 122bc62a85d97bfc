#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "shell/snack_notifier.h"

namespace brimlode::cloud {

// The dialogs "Konto-E-Mail ändern" and "Konto löschen" as their submit handlers see them.
class CloudAccountDialogView {
 public:
  virtual ~CloudAccountDialogView() = default;
  // Runs the checks of the fields and shows their messages; true when all pass.
  virtual bool validateForm() = 0;
  // The password as typed.
  virtual platform::SecretBytes password() const = 0;
  // Busy disables the fields, the buttons and every way of closing the dialog.
  virtual void setBusy(bool busy) = 0;
  virtual void clearPassword() = 0;
  // After success: the change dialog closes itself, the deletion dialog every route above the
  // first.
  virtual void close() = 0;
};

class ChangeEmailDialogView : public CloudAccountDialogView {
 public:
  // The new address as typed.
  virtual std::string newEmail() const = 0;
};

// "Pflichtfeld" for an empty value; the value is not trimmed.
std::optional<std::string> requiredFieldValidator(std::string_view value);
// The new address, trimmed: empty, not of the form name@host.domain, or the current address in
// any case.
std::optional<std::string> checkNewEmail(std::string_view typed,
                                         const std::optional<std::string>& currentEmail);
// Only "LÖSCHEN" exactly confirms the deletion.
std::optional<std::string> checkDeleteConfirmation(std::string_view typed);

// "Ändern" and "Endgültig löschen" call these: the account operations of the sync service.
using ChangeEmailAction =
    std::function<platform::Task<void>(platform::SecretBytes currentPassword, std::string email)>;
using DeleteAccountAction = std::function<platform::Task<void>(platform::SecretBytes password)>;

// "Ändern": validates, runs the change with the password as typed and the new address trimmed,
// empties the password field, then closes the dialog with a notice; a failure leaves it open and
// shows an error notice. `bar` is the window's bar, taken before the wait; `shown` is the
// dialog's liveness.
platform::Task<void> changeEmailFlow(ChangeEmailAction action, ChangeEmailDialogView& dialog,
                                     shell::SnackNotifier& bar, platform::WeakLivenessToken shown);
// "Endgültig löschen": the same for the deletion; success closes every route above the first.
platform::Task<void> deleteAccountFlow(DeleteAccountAction action, CloudAccountDialogView& dialog,
                                       shell::SnackNotifier& bar,
                                       platform::WeakLivenessToken shown);

}  // namespace brimlode::cloud
