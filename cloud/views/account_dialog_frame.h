#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>

#include "cloud/views/account_widgets.h"
#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "shell/route.h"
#include "shell/screen_context.h"
#include "shell/snack_bar_host.h"
#include "shell/views/busy_button.h"
#include "shell/views/password_field.h"

namespace brimlode::cloud::views {

// The labels and identifiers of an account dialog's two fields.
struct AccountDialogFields {
  const char* passwordLabel;
  const char* passwordId;
  const char* textLabel;
  const char* textId;
  bool textIsEmail;
};

// What the two account dialogs share: the title, a body for their texts, the password field and
// one text field with their messages, "Abbrechen" and the filled action button with its progress
// circle. While busy neither field nor button works and the dialog cannot be closed.
class AccountDialogFrame {
 public:
  AccountDialogFrame(shell::ScreenContext& context, const std::string& title,
                     const std::string& action, bool destructive, AccountDialogFields fields);

  Gtk::Box& root() { return *root_; }
  Gtk::Box& body() { return *body_; }
  // Append the fields with their messages to the body, where the dialog wants them.
  void packPassword();
  void packText();

  shell::views::PasswordField& passwordField() { return *password_; }
  Gtk::Entry& textField() { return text_->entry(); }
  std::string text() const;
  Gtk::Label& passwordError() { return *passwordError_; }
  Gtk::Label& textError() { return *textError_; }
  Gtk::Button& cancelButton() { return *cancel_; }
  shell::views::BusyButton& actionButton() { return *action_; }

  // Runs the checks' messages; true when both fields pass. The password must not be empty.
  bool showChecks(const std::optional<std::string>& textMessage);
  // The action button starts `flow` with the window's bar, taken now, and the dialog's liveness.
  void onSubmit(
      std::function<platform::Task<void>(shell::SnackBarHost& bar, platform::WeakLivenessToken)>
          flow);
  bool busy() const { return busy_; }
  void setBusy(bool busy);
  // Once the dialog goes: what its flow learns later is dropped, the fields are emptied.
  void dispose();

 private:
  platform::LivenessToken alive_;
  shell::ScreenContext& context_;
  Gtk::Box* root_;
  Gtk::Box* body_ = nullptr;
  shell::views::PasswordField* password_ = nullptr;
  Gtk::Label* passwordError_ = nullptr;
  LabelledEntry* text_ = nullptr;
  Gtk::Label* textError_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  shell::views::BusyButton* action_ = nullptr;
  bool busy_ = false;
  bool disposed_ = false;
};

// Opens an account dialog on the context's navigator; `make` builds it on the dialog's context.
void pushAccountDialog(const shell::ScreenContext& context, shell::RouteBuilder make);

}  // namespace brimlode::cloud::views
