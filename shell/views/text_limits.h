#pragma once

#include <gtkmm/textbuffer.h>

#include <cstddef>

namespace brimlode::shell::views {

// Keeps the buffer at most `maxChars` characters long: typing and pasting beyond it insert only
// what still fits.
void limitTextBuffer(const Glib::RefPtr<Gtk::TextBuffer>& buffer, size_t maxChars);

// Empties the buffer, overwriting its text first.
void wipeTextBuffer(const Glib::RefPtr<Gtk::TextBuffer>& buffer);

}  // namespace brimlode::shell::views
