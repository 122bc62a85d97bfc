#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/subscription.h"
#include "sharing/accept_invitation_dialog.h"
#include "shell/navigator.h"
#include "shell/views/busy_button.h"
#include "shell/views/password_field.h"
#include "shell/views/widget_screen.h"

namespace brimlode::sharing::views {

// "Einladung annehmen" on the window: the vault and its owner, the code field with the scan
// button, the master password, "Abbrechen" and "Annehmen"; all of them insensitive while the
// accept runs.
class AcceptInvitationDialogView final : public shell::views::WidgetScreen {
 public:
  AcceptInvitationDialogView(shell::ScreenContext& context, nlohmann::json invitation,
                             std::optional<std::string> code, std::string apiHost,
                             AcceptInvitationDialog::AcceptStep accept,
                             AcceptInvitationDialog::ScanStep scan);
  std::string typeName() const override { return "AcceptInvitationDialog"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *column_; }

  AcceptInvitationDialog& controller() { return controller_; }
  Gtk::Entry& codeField() { return *code_; }
  Gtk::Button& scanButton() { return *scan_; }
  shell::views::PasswordField& passwordField() { return *password_; }
  shell::views::BusyButton& acceptButton() { return *accept_; }
  Gtk::Button& cancelButton() { return *cancel_; }

 private:
  void render();

  AcceptInvitationDialog controller_;
  Gtk::Box* column_;
  Gtk::Entry* code_ = nullptr;
  Gtk::Button* scan_ = nullptr;
  shell::views::PasswordField* password_ = nullptr;
  shell::views::BusyButton* accept_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  platform::Subscription watching_;
};

// Opens the dialog for one incoming invitation, with the code filled in when given.
void openAcceptInvitationDialog(shell::Navigator* navigator, nlohmann::json invitation,
                                std::optional<std::string> code, std::string apiHost,
                                AcceptInvitationDialog::AcceptStep accept,
                                AcceptInvitationDialog::ScanStep scan);

}  // namespace brimlode::sharing::views
