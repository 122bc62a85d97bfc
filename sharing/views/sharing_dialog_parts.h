#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include <string>

namespace brimlode::sharing::views {

// The sharing dialogs' column: the dialog width, the title in bold on top. Managed.
Gtk::Box* dialogColumn(const std::string& title);

// A caption over a text field with its hint, packed into the column; the caption names the field
// for the accessibility bus.
Gtk::Entry* addLabelledEntry(Gtk::Box& column, const std::string& caption, const std::string& hint);

// The row of dialog buttons at the column's end: a flat one, then the filled one.
Gtk::Box* addButtonRow(Gtk::Box& column);
Gtk::Button* flatButton(const std::string& label);
Gtk::Button* filledButton(const std::string& label);

}  // namespace brimlode::sharing::views
