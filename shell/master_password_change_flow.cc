/*
 * Checks the password form, words failures and runs the change from the dialog's submit to its
 * closing. The flow holds the dialog busy while the service works, then renews the biometric keys
 * from what the service holds after the change. Success and failure both pass one liveness test
 * before the dialog or the notifier is used again.
 */
#include "shell/master_password_change_flow.h"

#include <chrono>
#include <map>
#include <optional>
#include <utility>

#include "core/recovery/master_password_policy.h"
#include "platform/network_error.h"
#include "shell/failure_message.h"

namespace brimlode::shell {

using namespace std::chrono_literals;
using platform::SecretBytes;
using platform::Task;

namespace {

// The stored keys follow the new password; biometric unlock is a convenience whose failures never
// undo the change.
Task<void> renewBiometricKeys(const core::VaultService& service,
                              core::BiometricKeyRenewal& biometrics) {
  // A throw from either update skips the rest of the renewal and goes no further, so the caller
  // still reports the password change as a success.
  try {
    bool enabled = co_await biometrics.isBiometricUnlockEnabled();
    if (!enabled) co_return;
    if (std::optional<SecretBytes> key = service.passwordKeyCopy()) {
      co_await biometrics.updateLegacyBiometricKey(*key);
    }
    std::map<std::string, SecretBytes> keys = service.unlockedPasswordKeys();
    if (!keys.empty()) co_await biometrics.updateBiometricKeysAfterPasswordChange(keys);
  } catch (...) {
  }
}

}  // namespace

ChangeMasterPasswordErrors checkChangeMasterPasswordForm(std::string_view current,
                                                         std::string_view newPassword,
                                                         std::string_view confirmation) {
  constexpr char kRequired[] = "Pflichtfeld";
  ChangeMasterPasswordErrors errors;
  if (current.empty()) errors.current = kRequired;
  if (newPassword.empty()) {
    errors.newPassword = kRequired;
  } else {
    // Messages that do not block are passed over, and the first blocking one wins.
    for (const std::string& message : core::checkMasterPasswordPolicy(newPassword)) {
      if (core::isBlockingPolicyMessage(message)) {
        errors.newPassword = message;
        break;
      }
    }
  }
  // Compared even when a field is empty: two empty fields match, so only the required messages
  // appear, while "abc" against an empty confirmation is a mismatch.
  if (confirmation != newPassword) errors.confirmation = "Stimmt nicht überein";
  return errors;
}

// Rethrows the stored exception to sort it by type. The pointer must not be null, because
// std::rethrow_exception requires an exception.
std::string masterPasswordChangeFailureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const platform::NetworkTimeoutError&) {
    // A time-out is a network failure too, so it is told apart first.
    return "Zeitüberschreitung. Bitte später erneut versuchen.";
  } catch (const platform::NetworkError&) {
    return "Netzwerkfehler. Bitte Internetverbindung prüfen und erneut versuchen.";
  } catch (...) {
  }
  return failureMessage(failure,
                        "Master-Passwort-Änderung fehlgeschlagen. Bitte später erneut versuchen.");
}

Task<void> changeMasterPasswordFlow(core::VaultService& service,
                                    ChangeMasterPasswordDialogView& dialog,
                                    core::BiometricKeyRenewal& biometrics, SnackNotifier& notifier,
                                    platform::WeakLivenessToken shown) {
  if (!dialog.validateForm()) co_return;
  dialog.setBusy(true);
  // Read once the dialog is busy, when its fields can no longer change.
  SecretBytes currentPassword = dialog.currentPassword();
  SecretBytes newPassword = dialog.newPassword();
  std::exception_ptr failure;
  try {
    co_await service.changeMasterPassword(std::move(currentPassword), std::move(newPassword));
    co_await renewBiometricKeys(service, biometrics);
  } catch (...) {
    failure = std::current_exception();
  }
  // The dialog may have gone during the waits, so its references must not be used. The password
  // may be changed by then, without any notice.
  if (!shown.alive()) co_return;
  if (failure) {
    notifier.showSnack(masterPasswordChangeFailureText(failure), core::SnackType::error, 4s);
    dialog.setBusy(false);
    co_return;
  }
  dialog.clearFields();
  // Being busy blocks the ways of closing the dialog, so it is lifted before close().
  dialog.setBusy(false);
  dialog.close();
  notifier.showSnack("Master-Passwort geändert", core::SnackType::success, 4s);
}

}  // namespace brimlode::shell
