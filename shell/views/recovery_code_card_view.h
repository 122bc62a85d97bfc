#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "core/service/vault_service.h"
#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "shell/recovery_code_card.h"
#include "shell/screen_context.h"
#include "shell/views/widget_screen.h"

namespace brimlode::shell::views {

// "Master-Passwort bestätigen": the typed password (also when empty), none when cancelled or
// closed otherwise. The confirm button reads "Bestätigen" unless another label is given.
platform::Task<std::optional<platform::SecretBytes>> showMasterPasswordPrompt(
    const ScreenContext& context, std::string confirmLabel = "Bestätigen");

// The dialog "Recovery-Code": whether recovery is active, its actions, each after the master
// password, and once a code was made, that code alone with a warning.
class RecoveryCodeCard final : public WidgetScreen, public RecoveryCodeCardView {
 public:
  RecoveryCodeCard(ScreenContext& context, core::VaultService& service);
  ~RecoveryCodeCard() override { dispose(); }

  std::string typeName() const override { return "RecoveryCodeCard"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *root_; }

  const RecoveryCodeCardState& state() const { return state_; }
  // The rendered parts (rebuilt with each change of the state).
  Gtk::Label* statusLabel() { return status_; }
  Gtk::Label* errorLabel() { return error_; }
  Gtk::Button* actionButton(RecoveryCodeAction action);
  Gtk::Button& closeButton() { return *close_; }
  void run(RecoveryCodeAction action);

  // RecoveryCodeCardView
  platform::Task<std::optional<platform::SecretBytes>> promptMasterPassword() override;
  void close() override;
  void stateChanged() override { render(); }

 private:
  void render();
  void renderStatus(Gtk::Box& content);
  void renderCode(Gtk::Box& content);
  Gtk::Button* addAction(Gtk::Box& content, RecoveryCodeAction action, const char* label,
                         const char* styleClass);

  platform::LivenessToken alive_;
  ScreenContext context_;
  core::VaultService& service_;
  RecoveryCodeCardState state_;
  Gtk::Box* root_;
  Gtk::Box* content_ = nullptr;
  Gtk::Label* status_ = nullptr;
  Gtk::Label* error_ = nullptr;
  Gtk::Button* close_ = nullptr;
  Gtk::Button* actions_[3] = {};
};

// Opens the card as a dialog on the context's navigator.
void showRecoveryCodeCard(const ScreenContext& context, core::VaultService& service);

}  // namespace brimlode::shell::views
