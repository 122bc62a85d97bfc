#pragma once

#include <gtkmm/aboutdialog.h>

#include <string>

namespace brimlode::shell::views {

// GTK's about dialog of the program: "Brimlode", the version, the program's icon in a green ring
// and its three lines of text. It hides itself when closed.
class AboutDialogContent final : public Gtk::AboutDialog {
 public:
  explicit AboutDialogContent(const std::string& version);
};

}  // namespace brimlode::shell::views
