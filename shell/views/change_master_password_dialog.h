#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <string>

#include "core/biometric/biometric_key_renewal.h"
#include "core/service/vault_service.h"
#include "platform/async/liveness_token.h"
#include "shell/master_password_change_flow.h"
#include "shell/screen_context.h"
#include "shell/views/widget_screen.h"

namespace brimlode::shell::views {

class PasswordField;

// The dialog "Master-Passwort ändern": the current password and the new one twice, checked
// together on "Ändern"; while the change runs nothing of it can be used or closed.
class ChangeMasterPasswordDialog final : public WidgetScreen,
                                         public ChangeMasterPasswordDialogView {
 public:
  ChangeMasterPasswordDialog(ScreenContext& context, core::VaultService& service,
                             core::BiometricKeyRenewal& biometrics);
  ~ChangeMasterPasswordDialog() override { dispose(); }

  std::string typeName() const override { return "ChangeMasterPasswordDialog"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *root_; }

  PasswordField& currentField() { return *fields_[0]; }
  PasswordField& newField() { return *fields_[1]; }
  PasswordField& confirmField() { return *fields_[2]; }
  // The message under the field (index as above); hidden while the field passes.
  Gtk::Label& fieldError(size_t index) { return *errors_[index]; }
  Gtk::Button& cancelButton() { return *cancel_; }
  Gtk::Button& changeButton() { return *change_; }
  bool busy() const { return busy_; }

  // ChangeMasterPasswordDialogView
  bool validateForm() override;
  platform::SecretBytes currentPassword() const override;
  platform::SecretBytes newPassword() const override;
  void setBusy(bool busy) override;
  void clearFields() override;
  void close() override;

 private:
  platform::LivenessToken alive_;
  ScreenContext context_;
  core::VaultService& service_;
  core::BiometricKeyRenewal& biometrics_;
  Gtk::Box* root_;
  PasswordField* fields_[3] = {};
  Gtk::Label* errors_[3] = {};
  Gtk::Button* cancel_ = nullptr;
  Gtk::Button* change_ = nullptr;
  Gtk::Label* changeLabel_ = nullptr;
  Gtk::Spinner* spinner_ = nullptr;
  bool busy_ = false;
  bool disposed_ = false;
};

// Opens the dialog on the context's navigator.
void showChangeMasterPasswordDialog(const ScreenContext& context, core::VaultService& service,
                                    core::BiometricKeyRenewal& biometrics);

}  // namespace brimlode::shell::views
