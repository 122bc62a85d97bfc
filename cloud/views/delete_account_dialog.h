#pragma once

#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "cloud/cloud_account_dialogs.h"
#include "cloud/views/account_dialog_frame.h"
#include "cloud/views/account_widgets.h"
#include "platform/async/liveness_token.h"
#include "shell/screen_context.h"
#include "shell/views/password_field.h"
#include "shell/views/widget_screen.h"

namespace brimlode::cloud::views {

// The warning of "Konto löschen", with the address only when one is known.
std::string deleteAccountWarning(const std::optional<std::string>& email);

// The dialog "Konto löschen": the warning, the account password and the typed confirmation word;
// success closes every route above the first.
class DeleteAccountDialog final : public shell::views::WidgetScreen, public CloudAccountDialogView {
 public:
  DeleteAccountDialog(shell::ScreenContext& context, const std::optional<std::string>& email,
                      DeleteAccountAction action);
  ~DeleteAccountDialog() override { dispose(); }

  std::string typeName() const override { return "DeleteAccountDialog"; }
  void dispose() override;
  Gtk::Widget& widget() override { return frame_.root(); }

  shell::views::PasswordField& passwordField() { return *password_; }
  Gtk::Entry& confirmationField() { return confirm_->entry(); }
  Gtk::Label& passwordError() { return *passwordError_; }
  Gtk::Label& confirmationError() { return *confirmError_; }
  Gtk::Button& cancelButton() { return frame_.cancelButton(); }
  Gtk::Button& deleteButton() { return frame_.actionButton(); }
  bool busy() const { return frame_.busy(); }

  // CloudAccountDialogView
  bool validateForm() override;
  platform::SecretBytes password() const override { return password_->text(); }
  void setBusy(bool busy) override;
  void clearPassword() override { password_->clear(); }
  void close() override;

 private:
  platform::LivenessToken alive_;
  shell::ScreenContext context_;
  DeleteAccountAction action_;
  AccountDialogFrame frame_;
  shell::views::PasswordField* password_ = nullptr;
  Gtk::Label* passwordError_ = nullptr;
  LabelledEntry* confirm_ = nullptr;
  Gtk::Label* confirmError_ = nullptr;
  bool disposed_ = false;
};

// Opens the dialog on the context's navigator.
void showDeleteAccountDialog(const shell::ScreenContext& context, std::optional<std::string> email,
                             DeleteAccountAction action);

}  // namespace brimlode::cloud::views
