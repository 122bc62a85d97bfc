/*
 * Caps a text buffer's length by stepping in before each insertion, and empties a buffer after
 * overwriting it. Lengths are counted in characters, not bytes.
 */
#include "shell/views/text_limits.h"

#include <glib.h>

#include <string>

namespace brimlode::shell::views {

namespace {

struct Limit {
  size_t maxChars;
};

void onInsert(GtkTextBuffer* buffer, GtkTextIter* where, const char* text, int length,
              gpointer data) {
  const size_t maxChars = static_cast<Limit*>(data)->maxChars;
  const auto present = static_cast<size_t>(gtk_text_buffer_get_char_count(buffer));
  // With a limit of 10 and 8 characters present, room is 2, so a paste of 5 inserts its first 2.
  const size_t room = present >= maxChars ? 0 : maxChars - present;
  const auto inserted = static_cast<size_t>(g_utf8_strlen(text, length));
  if (inserted <= room) return;
  // Stops the oversized insertion before the buffer's default handler carries it out.
  g_signal_stop_emission_by_name(buffer, "insert-text");
  if (room == 0) return;
  // Finds the byte where the allowed characters end, so that a multi-byte character is never
  // split.
  const char* end = g_utf8_offset_to_pointer(text, static_cast<glong>(room));
  const std::string fitting(text, static_cast<size_t>(end - text));
  // The shortened text fits, so this handler lets it pass.
  gtk_text_buffer_insert(buffer, where, fitting.c_str(), static_cast<int>(fitting.size()));
}

}  // namespace

void limitTextBuffer(const Glib::RefPtr<Gtk::TextBuffer>& buffer, size_t maxChars) {
  // The Limit belongs to the signal connection and is deleted along with it.
  g_signal_connect_data(
      buffer->gobj(), "insert-text", G_CALLBACK(onInsert), new Limit{maxChars},
      [](gpointer data, GClosure*) { delete static_cast<Limit*>(data); }, G_CONNECT_DEFAULT);
}

void wipeTextBuffer(const Glib::RefPtr<Gtk::TextBuffer>& buffer) {
  const int length = buffer->get_char_count();
  if (length == 0) return;
  buffer->set_text(std::string(static_cast<size_t>(length), ' '));
  buffer->set_text("");
}

}  // namespace brimlode::shell::views
