#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

#include "cloud/cloud_login_card.h"
#include "cloud/sync_service.h"
#include "cloud/views/account_widgets.h"
#include "platform/subscription.h"
#include "shell/screen_context.h"
#include "shell/views/busy_button.h"
#include "shell/views/password_field.h"

namespace brimlode::cloud::views {

// The sign-in and registration card of the own cloud, for the sync page's slot: heading and mode
// switch, "E-Mail", "Passwort" with its eye button (and the generator in registration mode), the
// error box, the submit button and the note. Its fields are emptied when it goes.
class CloudLoginCardView final : public Gtk::Box, private CloudLoginCardFields {
 public:
  // `page` is the context of the page that holds the card; `afterLogin` runs after a successful
  // submit.
  CloudLoginCardView(const shell::ScreenContext& page, SyncService& sync,
                     std::function<void()> afterLogin);
  ~CloudLoginCardView() override;

  CloudLoginCard& controller() { return controller_; }
  Gtk::Label& heading() { return heading_; }
  Gtk::Button& modeSwitch() { return modeSwitch_; }
  Gtk::Entry& emailField() { return email_.entry(); }
  shell::views::PasswordField& passwordField() { return password_; }
  Gtk::Button& generateButton() { return generate_; }
  Gtk::Label& errorText() { return errorText_; }
  Gtk::Widget& errorBox() { return *errorBox_; }
  Gtk::Button& submitButton() { return submit_; }

 private:
  // CloudLoginCardFields
  std::string email() const override;
  platform::SecretBytes password() const override { return password_.text(); }
  void setPassword(const std::string& text) override;
  void clearEmail() override { email_.entry().delete_text(0, -1); }
  void clearPassword() override { password_.clear(); }

  void render();

  Gtk::Box header_;
  Gtk::Label heading_;
  Gtk::Button modeSwitch_;
  LabelledEntry email_;
  shell::views::PasswordField password_;
  Gtk::Button generate_;
  Gtk::Label errorText_;
  Gtk::Box* errorBox_ = nullptr;
  shell::views::BusyButton submit_;
  CloudLoginCard controller_;
  platform::Subscription stateWatch_;
};

// What the sync page calls to put the card into its slot: a managed widget.
Gtk::Widget* makeCloudLoginCard(const shell::ScreenContext& page, SyncService& sync,
                                std::function<void()> afterLogin);

}  // namespace brimlode::cloud::views
