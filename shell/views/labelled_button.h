#pragma once

#include <gtkmm/button.h>

#include <string>

namespace brimlode::shell::views {

// A button with its text, an optional icon before it, both centred, and an optional style class;
// assistive technology reads the text. Managed.
Gtk::Button* makeLabelledButton(const std::string& text, const char* iconName = nullptr,
                                const char* styleClass = nullptr);

}  // namespace brimlode::shell::views
