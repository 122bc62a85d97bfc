/*
 * Shows the dialog that deletes the cloud account, with a warning, the account password and a
 * typed word as confirmation. A submit passes the stored action and the dialog, as the view, to
 * deleteAccountFlow, which reaches the form checks, the password and close() through
 * CloudAccountDialogView.
 */
#include "cloud/views/delete_account_dialog.h"

#include <memory>
#include <utility>

#include "shell/app_theme.h"
#include "shell/navigator.h"

namespace brimlode::cloud::views {

std::string deleteAccountWarning(const std::optional<std::string>& email) {
  // The bracketed part brings its own trailing space, so the sentence is spaced correctly either
  // way: an address A gives "Konto (A) sofort", none gives "Konto sofort".
  return "ACHTUNG: Löscht dein Pellix-Cloud-Konto " + (email ? "(" + *email + ") " : "") +
         "sofort und endgültig — anders als \"Tresor löschen\" gibt es KEINE Karenzzeit. Alle in "
         "der Cloud gespeicherten Tresor-Daten sind unwiederbringlich verloren; niemand (auch "
         "nicht Pellix) kann sie wiederherstellen. Lokale Tresore auf diesem Gerät bleiben "
         "erhalten, verlieren aber die Cloud-Synchronisation.";
}

DeleteAccountDialog::DeleteAccountDialog(shell::ScreenContext& context,
                                         const std::optional<std::string>& email,
                                         DeleteAccountAction action)
    : context_(context),
      frame_(context_, "Konto löschen", "Endgültig löschen", true,
             {.passwordLabel = "Konto-Passwort",
              .passwordId = "delete-account-password",
              .textLabel = "LÖSCHEN",
              .textId = "delete-account-confirm-word",
              .textIsEmail = false}) {
  // Packed first, so the warning stands above both fields.
  frame_.body().pack_start(
      *textBox(wrappedText(deleteAccountWarning(email), shell::style::kErrorText),
               shell::style::kDangerCard),
      Gtk::PACK_SHRINK);
  frame_.packPassword();
  // Has to stay between the two pack calls, as it introduces the field that follows.
  // validateForm() checks that field's text with checkDeleteConfirmation().
  frame_.body().pack_start(*wrappedText("Zur Bestätigung \"LÖSCHEN\" eingeben:"), Gtk::PACK_SHRINK);
  frame_.packText();
  frame_.onSubmit([this, action = std::move(action)](shell::SnackBarHost& bar,
                                                     platform::WeakLivenessToken shown) {
    // The action stays in the handler, so a submit after a wrong password can use it again.
    return deleteAccountFlow(action, *this, bar, std::move(shown));
  });
  frame_.root().show_all();
}

void DeleteAccountDialog::close() {
  // Not a single pop: the settings page and whatever else lies above the first route close
  // together with the dialog. Without a navigator nothing happens.
  if (shell::Navigator* navigator = context_.navigator()) navigator->closeAllAboveFirst();
}

void showDeleteAccountDialog(const shell::ScreenContext& context, std::optional<std::string> email,
                             DeleteAccountAction action) {
  pushAccountDialog(context, [email = std::move(email),
                              action = std::move(action)](shell::ScreenContext& dialog) {
    // The address and the action are copied from the captures, which stay intact in the factory.
    return std::make_unique<DeleteAccountDialog>(dialog, email, action);
  });
}

}  // namespace brimlode::cloud::views
