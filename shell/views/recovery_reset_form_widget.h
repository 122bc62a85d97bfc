/*
 * Declares the screen that joins the reset form's widgets to the flow behind it. The flow's view
 * interface is inherited privately, so outside code cannot call it, while the class can still pass
 * itself to the flow. Public accessors expose the widgets and a read-only state_.
 */
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

#include "core/service/vault_service.h"
#include "core/unlock/unlock_lockout.h"
#include "platform/async/liveness_token.h"
#include "shell/recovery_reset_form.h"
#include "shell/views/busy_button.h"
#include "shell/views/password_field.h"
#include "shell/views/strength_meter.h"
#include "shell/views/widget_screen.h"

namespace brimlode::shell::views {

// "Recovery-Code verwenden": the 24 words, a new master password with its strength and its
// confirmation, and "Tresor wiederherstellen", which resets every vault the code opens.
class RecoveryResetFormWidget final : public WidgetScreen, private RecoveryResetFormView {
 public:
  RecoveryResetFormWidget(core::VaultService& vault, core::UnlockLockout& lockout);

  std::string typeName() const override { return "RecoveryResetForm"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *scroller_; }

  Gtk::TextView& wordsField() { return *words_; }
  PasswordField& newPasswordField() { return *newPassword_; }
  PasswordField& confirmationField() { return *confirmation_; }
  StrengthMeter& strengthMeter() { return *strength_; }
  Gtk::Button& submitButton() { return *submit_; }
  Gtk::Label& errorLabel() { return *error_; }
  // The label inside the success box; showing and hiding is done on the box, so this label's own
  // visible flag does not tell whether a message is shown.
  Gtk::Label& successLabel() { return *successText_; }
  const RecoveryResetFormState& state() const { return state_; }

 private:
  // RecoveryResetFormView
  platform::SecretBytes recoveryWords() const override;
  platform::SecretBytes newPassword() const override { return newPassword_->text(); }
  platform::SecretBytes confirmation() const override { return confirmation_->text(); }
  void clearFields() override;
  void stateChanged() override;

  void submit();

  // Both are held by reference and must outlive the form.
  core::VaultService& vault_;
  core::UnlockLockout& lockout_;
  RecoveryResetFormState state_;
  // Its weak token goes to each spawned flow, and dispose revokes it.
  platform::LivenessToken alive_;
  Gtk::ScrolledWindow* scroller_;
  // These point to managed widgets that belong to their containers, so the form never deletes
  // them. The constructor sets them all, and the accessors dereference them unchecked.
  Gtk::TextView* words_ = nullptr;
  Gtk::Label* wordsHint_ = nullptr;
  PasswordField* newPassword_ = nullptr;
  StrengthMeter* strength_ = nullptr;
  PasswordField* confirmation_ = nullptr;
  Gtk::Label* error_ = nullptr;
  Gtk::Box* success_ = nullptr;
  Gtk::Label* successText_ = nullptr;
  BusyButton* submit_ = nullptr;
};

}  // namespace brimlode::shell::views
