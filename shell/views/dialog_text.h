#pragma once

#include <gtkmm/label.h>

#include <string>

namespace brimlode::shell::views {

// The width of the program's small dialogs.
inline constexpr int kDialogWidth = 340;

// A dialog's paragraph: left-aligned, wrapped at about 40 characters.
inline Gtk::Label* dialogText(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_max_width_chars(40);
  return label;
}

}  // namespace brimlode::shell::views
