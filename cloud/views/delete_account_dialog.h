#pragma once

#include <optional>
#include <string>

#include "cloud/cloud_account_dialogs.h"
#include "cloud/views/account_dialog_frame.h"
#include "shell/screen_context.h"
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
  void dispose() override { frame_.dispose(); }
  Gtk::Widget& widget() override { return frame_.root(); }

  // The password field, the confirmation word ("textField") and the buttons.
  AccountDialogFrame& frame() { return frame_; }

  // CloudAccountDialogView
  bool validateForm() override { return frame_.showChecks(checkDeleteConfirmation(frame_.text())); }
  platform::SecretBytes password() const override {
    return const_cast<AccountDialogFrame&>(frame_).passwordField().text();
  }
  void setBusy(bool busy) override { frame_.setBusy(busy); }
  void clearPassword() override { frame_.passwordField().clear(); }
  void close() override;

 private:
  shell::ScreenContext context_;
  AccountDialogFrame frame_;
};

// Opens the dialog on the context's navigator.
void showDeleteAccountDialog(const shell::ScreenContext& context, std::optional<std::string> email,
                             DeleteAccountAction action);

}  // namespace brimlode::cloud::views
