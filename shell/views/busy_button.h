#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <string>

namespace brimlode::shell::views {

// A filled button across its row whose label gives way to a small progress circle (20 x 20)
// while the action it started runs.
class BusyButton final : public Gtk::Button {
 public:
  explicit BusyButton(const std::string& text);

  // The owner decides the sensitivity.
  void setBusy(bool busy);
  void setLabel(const std::string& text);

 private:
  Gtk::Box content_;
  Gtk::Label label_;
  Gtk::Spinner spinner_;
};

}  // namespace brimlode::shell::views
