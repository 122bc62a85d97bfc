/*
 * Checks what is typed into the two account dialogs and runs their submit handlers as coroutines.
 * Each flow validates the form, sets the dialog busy, starts its action with the field contents
 * and passes the task to runAccountOperation. That helper awaits the task and settles the dialog
 * for success or failure. The dialog can disappear during the wait, so its liveness token is asked
 * before the dialog or the bar is touched again.
 */
#include "cloud/cloud_account_dialogs.h"

#include <glib.h>

#include <chrono>
#include <exception>
#include <utility>

#include "cloud/cloud_account_failure.h"
#include "core/records/unicode_text.h"

namespace brimlode::cloud {

using namespace std::chrono_literals;
using platform::SecretBytes;
using platform::Task;

namespace {

constexpr char kDeleteWord[] = "LÖSCHEN";

// The steps both dialogs share once the form passed: busy, the operation, the password emptied,
// then either the dialog closed with the success notice or the failure's notice.
Task<void> runAccountOperation(Task<void> operation, CloudAccountDialogView& dialog,
                               shell::SnackNotifier& bar, platform::WeakLivenessToken shown,
                               std::string successText, std::string genericFailure) {
  // Carried out of the handler so that the liveness check and the emptying of the password stand
  // once for both outcomes.
  std::exception_ptr failure;
  try {
    co_await operation;
  } catch (...) {
    failure = std::current_exception();
  }
  // With the dialog gone, the coroutine ends without a notice, even when the operation failed.
  if (!shown.alive()) co_return;
  dialog.clearPassword();
  if (failure) {
    bar.showSnack(cloudAccountFailureText(failure, std::move(genericFailure)),
                  core::SnackType::error, 4s);
    dialog.setBusy(false);
    co_return;
  }
  // Busy blocks every way of closing the dialog, so it is lifted before close().
  dialog.setBusy(false);
  dialog.close();
  bar.showSnack(successText, core::SnackType::success, 4s);
}

}  // namespace

std::optional<std::string> requiredFieldValidator(std::string_view value) {
  if (value.empty()) return "Pflichtfeld";
  return std::nullopt;
}

std::optional<std::string> checkNewEmail(std::string_view typed,
                                         const std::optional<std::string>& currentEmail) {
  // Trimmed as in changeEmailFlow, so the text checked here is the text sent there.
  const std::string address(core::trimmedText(typed));
  if (address.empty()) return "Pflichtfeld";
  if (!g_regex_match_simple("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$", address.c_str(),
                            static_cast<GRegexCompileFlags>(0), static_cast<GRegexMatchFlags>(0))) {
    return "Ungültige E-Mail-Adresse";
  }
  // Skipped when no current address is known.
  if (currentEmail && core::lowerCase(address) == core::lowerCase(*currentEmail)) {
    return "Entspricht der aktuellen E-Mail-Adresse";
  }
  return std::nullopt;
}

std::optional<std::string> checkDeleteConfirmation(std::string_view typed) {
  // Compared byte for byte: "löschen" or a trailing space is refused.
  if (typed == kDeleteWord) return std::nullopt;
  return std::string("Bitte exakt \"") + kDeleteWord + "\" eingeben";
}

Task<void> changeEmailFlow(ChangeEmailAction action, ChangeEmailDialogView& dialog,
                           shell::SnackNotifier& bar, platform::WeakLivenessToken shown) {
  if (!dialog.validateForm()) co_return;
  dialog.setBusy(true);
  // The fields are read before the wait, so the operation does not depend on the dialog staying
  // open.
  Task<void> operation =
      action(dialog.password(), std::string(core::trimmedText(dialog.newEmail())));
  co_await runAccountOperation(std::move(operation), dialog, bar, std::move(shown),
                               "E-Mail-Adresse geändert. Alle anderen Sitzungen wurden abgemeldet.",
                               "E-Mail-Änderung fehlgeschlagen. Bitte später erneut versuchen.");
}

Task<void> deleteAccountFlow(DeleteAccountAction action, CloudAccountDialogView& dialog,
                             shell::SnackNotifier& bar, platform::WeakLivenessToken shown) {
  if (!dialog.validateForm()) co_return;
  dialog.setBusy(true);
  Task<void> operation = action(dialog.password());
  co_await runAccountOperation(
      std::move(operation), dialog, bar, std::move(shown),
      "Konto gelöscht. Der lokale Tresor auf diesem Gerät bleibt erhalten, ist aber nicht mehr mit "
      "der Cloud verbunden.",
      "Konto konnte nicht gelöscht werden. Bitte später erneut versuchen.");
}

}  // namespace brimlode::cloud
