#pragma once

#include <optional>
#include <string>

#include "cloud/cloud_account_dialogs.h"
#include "cloud/views/account_dialog_frame.h"
#include "shell/screen_context.h"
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
  void dispose() override { frame_.dispose(); }
  Gtk::Widget& widget() override { return frame_.root(); }

  // The password field, the new address ("textField") and the buttons.
  AccountDialogFrame& frame() { return frame_; }

  // ChangeEmailDialogView
  bool validateForm() override { return frame_.showChecks(checkNewEmail(newEmail(), current_)); }
  platform::SecretBytes password() const override {
    return const_cast<AccountDialogFrame&>(frame_).passwordField().text();
  }
  std::string newEmail() const override { return frame_.text(); }
  void setBusy(bool busy) override { frame_.setBusy(busy); }
  void clearPassword() override { frame_.passwordField().clear(); }
  void close() override;

 private:
  shell::ScreenContext context_;
  std::optional<std::string> current_;
  AccountDialogFrame frame_;
};

// Opens the dialog on the context's navigator.
void showChangeEmailDialog(const shell::ScreenContext& context,
                           std::optional<std::string> currentEmail, ChangeEmailAction action);

}  // namespace brimlode::cloud::views
