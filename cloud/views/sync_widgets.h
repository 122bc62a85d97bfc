#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <string>

namespace brimlode::cloud::views {

// The small parts the sync page's cards are made of; all managed.

// A wrapping label aligned to the start, with an optional style class.
Gtk::Label* syncText(const std::string& text, const char* styleClass = nullptr);
// A bold wrapping label.
Gtk::Label* syncHeading(const std::string& text);
Gtk::Image* syncIcon(const char* iconName, const char* styleClass = nullptr);
// A vertical card (the theme's card class) with the given spacing.
Gtk::Box* syncCard(int spacing = 8);
// A button with its text; while `busy` a progress circle stands before the text and the button
// is disabled.
Gtk::Button* progressButton(const std::string& text, bool busy, const char* styleClass = nullptr);

}  // namespace brimlode::cloud::views
