#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <string>

#include "shell/screen_context.h"
#include "shell/views/busy_button.h"

namespace brimlode::cloud::views {

// What the two account dialogs share: the title, a body for their texts and fields, "Abbrechen"
// and the filled action button with its progress circle. While busy neither button works and the
// dialog cannot be closed.
class AccountDialogFrame {
 public:
  AccountDialogFrame(shell::ScreenContext& context, const std::string& title,
                     const std::string& action, bool destructive);

  Gtk::Box& root() { return *root_; }
  Gtk::Box& body() { return *body_; }
  Gtk::Button& cancelButton() { return *cancel_; }
  shell::views::BusyButton& actionButton() { return *action_; }
  bool busy() const { return busy_; }
  void setBusy(bool busy);

 private:
  shell::ScreenContext& context_;
  Gtk::Box* root_;
  Gtk::Box* body_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  shell::views::BusyButton* action_ = nullptr;
  bool busy_ = false;
};

}  // namespace brimlode::cloud::views
