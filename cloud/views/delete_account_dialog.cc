#include "cloud/views/delete_account_dialog.h"

#include <memory>
#include <utility>

#include "platform/async/spawn.h"
#include "shell/app_theme.h"
#include "shell/navigator.h"
#include "shell/snack_bar_host.h"

namespace brimlode::cloud::views {

using shell::views::PasswordField;

std::string deleteAccountWarning(const std::optional<std::string>& email) {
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
      action_(std::move(action)),
      frame_(context_, "Konto löschen", "Endgültig löschen", true) {
  Gtk::Box& body = frame_.body();
  body.pack_start(*textBox(wrappedText(deleteAccountWarning(email), shell::style::kErrorText),
                           shell::style::kDangerCard),
                  Gtk::PACK_SHRINK);

  password_ = Gtk::make_managed<PasswordField>("Konto-Passwort", false);
  setAccessibleId(password_->entry(), "delete-account-password");
  passwordError_ = fieldErrorLabel();
  confirm_ = Gtk::make_managed<LabelledEntry>("LÖSCHEN", false);
  setAccessibleId(confirm_->entry(), "delete-account-confirm-word");
  confirmError_ = fieldErrorLabel();
  body.pack_start(*password_, Gtk::PACK_SHRINK);
  body.pack_start(*passwordError_, Gtk::PACK_SHRINK);
  body.pack_start(*wrappedText("Zur Bestätigung \"LÖSCHEN\" eingeben:"), Gtk::PACK_SHRINK);
  body.pack_start(*confirm_, Gtk::PACK_SHRINK);
  body.pack_start(*confirmError_, Gtk::PACK_SHRINK);
  frame_.actionButton().signal_clicked().connect([this] {
    shell::SnackBarHost* bar = context_.snackHost();
    if (frame_.busy() || bar == nullptr) return;
    platform::spawn(deleteAccountFlow(action_, *this, *bar, alive_.weak()));
  });
  password_->entry().signal_map().connect([this] { password_->entry().grab_focus(); });
  frame_.root().show_all();
}

void DeleteAccountDialog::dispose() {
  if (disposed_) return;
  disposed_ = true;
  alive_.revoke();
  password_->clear();
  confirm_->entry().delete_text(0, -1);
}

bool DeleteAccountDialog::validateForm() {
  const platform::SecretBytes typed = password_->text();
  const std::optional<std::string> passwordMessage = requiredFieldValidator(typed.textView());
  const std::optional<std::string> confirmMessage =
      checkDeleteConfirmation(confirm_->entry().get_text().raw());
  showFieldError(*passwordError_, passwordMessage);
  showFieldError(*confirmError_, confirmMessage);
  return !passwordMessage && !confirmMessage;
}

void DeleteAccountDialog::setBusy(bool busy) {
  password_->set_sensitive(!busy);
  confirm_->set_sensitive(!busy);
  frame_.setBusy(busy);
}

void DeleteAccountDialog::close() {
  if (shell::Navigator* navigator = context_.navigator()) navigator->closeAllAboveFirst();
}

void showDeleteAccountDialog(const shell::ScreenContext& context, std::optional<std::string> email,
                             DeleteAccountAction action) {
  shell::Navigator* navigator = context.navigator();
  if (navigator == nullptr) return;
  platform::Task<shell::Navigator::Result> closed = navigator->push(
      shell::RouteKind::dialog, shell::RouteSettings{},
      [email = std::move(email), action = std::move(action)](shell::ScreenContext& dialog) {
        return std::make_unique<DeleteAccountDialog>(dialog, email, action);
      });
  (void)closed;
}

}  // namespace brimlode::cloud::views
