#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <string>

#include "platform/secret_bytes.h"

namespace brimlode::shell::views {

// A labelled password field on a SecretEntryBuffer: a padlock in front, obscured while the owner
// says so and, with a toggle, a button at its end whose tooltip is "Passwort anzeigen" while the
// text is hidden and "Passwort verbergen" while it is shown.
class PasswordField final : public Gtk::Box {
 public:
  PasswordField(const std::string& label, bool withToggle);

  Gtk::Entry& entry() { return entry_; }
  // Present only with a toggle.
  Gtk::Button* toggle() { return toggle_; }

  platform::SecretBytes text() const;
  bool empty() const { return entry_.get_text_length() == 0; }
  void clear() { entry_.delete_text(0, -1); }
  void setObscured(bool obscured);

 private:
  Gtk::Label label_;
  Gtk::Box row_;
  Gtk::Entry entry_;
  Gtk::Button* toggle_ = nullptr;
  Gtk::Image toggleIcon_;
};

}  // namespace brimlode::shell::views
