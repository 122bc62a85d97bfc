#pragma once

#include <gtkmm/entrybuffer.h>

#include "platform/secret_bytes.h"

namespace brimlode::shell::views {

// The text buffer of every password field: the typed text lives in a SecretBytes that is wiped
// when it grows, when the field is emptied and when the buffer is released, never in a
// std::string or the toolkit's own allocations.
class SecretEntryBuffer {
 public:
  static Glib::RefPtr<Gtk::EntryBuffer> create();

  // A copy of the text of a buffer made by create().
  static platform::SecretBytes text(const Glib::RefPtr<Gtk::EntryBuffer>& buffer);
  // True for buffers made by create().
  static bool holdsSecret(const Glib::RefPtr<Gtk::EntryBuffer>& buffer);
};

}  // namespace brimlode::shell::views
