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

// The dialog "Konto-E-Mail ändern": the current password and the new address, checked on
// "Ändern"; while the change runs nothing of it can be used or closed.
class ChangeEmailDialog final : public shell::views::WidgetScreen, public ChangeEmailDialogView {
 public:
  ChangeEmailDialog(shell::ScreenContext& context, std::optional<std::string> currentEmail,
                    ChangeEmailAction action);
  ~ChangeEmailDialog() override { dispose(); }

  std::string typeName() const override { return "ChangeEmailDialog"; }
  void dispose() override;
  Gtk::Widget& widget() override { return frame_.root(); }

  shell::views::PasswordField& passwordField() { return *password_; }
  Gtk::Entry& emailField() { return email_->entry(); }
  Gtk::Label& passwordError() { return *passwordError_; }
  Gtk::Label& emailError() { return *emailError_; }
  Gtk::Button& cancelButton() { return frame_.cancelButton(); }
  Gtk::Button& changeButton() { return frame_.actionButton(); }
  bool busy() const { return frame_.busy(); }

  // ChangeEmailDialogView
  bool validateForm() override;
  platform::SecretBytes password() const override { return password_->text(); }
  std::string newEmail() const override;
  void setBusy(bool busy) override;
  void clearPassword() override { password_->clear(); }
  void close() override;

 private:
  platform::LivenessToken alive_;
  shell::ScreenContext context_;
  std::optional<std::string> currentEmail_;
  ChangeEmailAction action_;
  AccountDialogFrame frame_;
  shell::views::PasswordField* password_ = nullptr;
  Gtk::Label* passwordError_ = nullptr;
  LabelledEntry* email_ = nullptr;
  Gtk::Label* emailError_ = nullptr;
  bool disposed_ = false;
};

// Opens the dialog on the context's navigator.
void showChangeEmailDialog(const shell::ScreenContext& context,
                           std::optional<std::string> currentEmail, ChangeEmailAction action);

}  // namespace brimlode::cloud::views
