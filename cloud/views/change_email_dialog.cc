#include "cloud/views/change_email_dialog.h"

#include <memory>
#include <utility>

#include "platform/async/spawn.h"
#include "shell/app_theme.h"
#include "shell/navigator.h"
#include "shell/snack_bar_host.h"

namespace brimlode::cloud::views {

using shell::views::PasswordField;

ChangeEmailDialog::ChangeEmailDialog(shell::ScreenContext& context,
                                     std::optional<std::string> currentEmail,
                                     ChangeEmailAction action)
    : context_(context),
      currentEmail_(std::move(currentEmail)),
      action_(std::move(action)),
      frame_(context_, "Konto-E-Mail ändern", "Ändern", false) {
  Gtk::Box& body = frame_.body();
  if (currentEmail_) {
    body.pack_start(*wrappedText("Aktuell: " + *currentEmail_, shell::style::kSecondaryText),
                    Gtk::PACK_SHRINK);
  }
  password_ = Gtk::make_managed<PasswordField>("Aktuelles Passwort", false);
  setAccessibleId(password_->entry(), "change-email-password");
  passwordError_ = fieldErrorLabel();
  email_ = Gtk::make_managed<LabelledEntry>("Neue E-Mail-Adresse", true);
  setAccessibleId(email_->entry(), "change-email-new-email");
  emailError_ = fieldErrorLabel();
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{password_, passwordError_, email_, emailError_}) {
    body.pack_start(*part, Gtk::PACK_SHRINK);
  }
  body.pack_start(*wrappedText("Nach der Änderung werden alle anderen Sitzungen abgemeldet.",
                               shell::style::kSecondaryText),
                  Gtk::PACK_SHRINK);
  frame_.actionButton().signal_clicked().connect([this] {
    shell::SnackBarHost* bar = context_.snackHost();
    if (frame_.busy() || bar == nullptr) return;
    platform::spawn(changeEmailFlow(action_, *this, *bar, alive_.weak()));
  });
  password_->entry().signal_map().connect([this] { password_->entry().grab_focus(); });
  frame_.root().show_all();
}

void ChangeEmailDialog::dispose() {
  if (disposed_) return;
  disposed_ = true;
  alive_.revoke();
  password_->clear();
  email_->entry().delete_text(0, -1);
}

bool ChangeEmailDialog::validateForm() {
  const platform::SecretBytes typed = password_->text();
  const std::optional<std::string> passwordMessage = requiredFieldValidator(typed.textView());
  const std::optional<std::string> emailMessage = checkNewEmail(newEmail(), currentEmail_);
  showFieldError(*passwordError_, passwordMessage);
  showFieldError(*emailError_, emailMessage);
  return !passwordMessage && !emailMessage;
}

std::string ChangeEmailDialog::newEmail() const {
  return const_cast<LabelledEntry*>(email_)->entry().get_text();
}

void ChangeEmailDialog::setBusy(bool busy) {
  password_->set_sensitive(!busy);
  email_->set_sensitive(!busy);
  frame_.setBusy(busy);
}

void ChangeEmailDialog::close() {
  if (shell::Navigator* navigator = context_.navigator()) navigator->pop();
}

void showChangeEmailDialog(const shell::ScreenContext& context,
                           std::optional<std::string> currentEmail, ChangeEmailAction action) {
  shell::Navigator* navigator = context.navigator();
  if (navigator == nullptr) return;
  platform::Task<shell::Navigator::Result> closed = navigator->push(
      shell::RouteKind::dialog, shell::RouteSettings{},
      [email = std::move(currentEmail), action = std::move(action)](shell::ScreenContext& dialog) {
        return std::make_unique<ChangeEmailDialog>(dialog, email, action);
      });
  (void)closed;
}

}  // namespace brimlode::cloud::views
