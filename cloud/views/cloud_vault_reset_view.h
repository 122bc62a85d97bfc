#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <string>

#include "cloud/cloud_vault_reset_screen.h"
#include "cloud/views/account_widgets.h"
#include "platform/subscription.h"
#include "shell/views/busy_button.h"
#include "shell/views/widget_screen.h"

namespace brimlode::cloud::views {

// "Tresor löschen" of "Passwort vergessen?": the warning, the steps, the address and the request
// for the deletion e-mail with its error text or success box.
class CloudVaultResetView final : public shell::views::WidgetScreen {
 public:
  CloudVaultResetView(platform::Timers& timers, CloudEndpoint endpoint);

  std::string typeName() const override { return "CloudVaultResetScreen"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *scroller_; }

  CloudVaultResetScreen& controller() { return controller_; }
  Gtk::Entry& emailField() { return email_->entry(); }
  Gtk::Label& errorText() { return *error_; }
  Gtk::Widget& successBox() { return *success_; }
  Gtk::Label& successText() { return *successText_; }
  Gtk::Button& submitButton() { return *submit_; }

 private:
  void render();

  CloudVaultResetScreen controller_;
  Gtk::ScrolledWindow* scroller_;
  LabelledEntry* email_ = nullptr;
  Gtk::Label* error_ = nullptr;
  Gtk::Box* success_ = nullptr;
  Gtk::Label* successText_ = nullptr;
  shell::views::BusyButton* submit_ = nullptr;
  platform::Subscription stateWatch_;
};

}  // namespace brimlode::cloud::views
