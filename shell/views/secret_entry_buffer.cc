#include "shell/views/secret_entry_buffer.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>

namespace brimlode::shell::views {

namespace {

using platform::SecretBytes;

// The text with a NUL byte after it, in a buffer that has room to grow.
struct SecretText {
  SecretBytes bytes;
  size_t length = 0;  // bytes of text
  guint characters = 0;
};

struct BrimlodeSecretBuffer {
  GtkEntryBuffer parent;
  SecretText* text;
};

struct BrimlodeSecretBufferClass {
  GtkEntryBufferClass parent;
};

G_DEFINE_TYPE(BrimlodeSecretBuffer, brimlode_secret_buffer, GTK_TYPE_ENTRY_BUFFER)

SecretText& secretOf(GtkEntryBuffer* buffer) {
  return *reinterpret_cast<BrimlodeSecretBuffer*>(buffer)->text;
}

const gchar* secretGetText(GtkEntryBuffer* buffer, gsize* bytes) {
  SecretText& text = secretOf(buffer);
  if (bytes != nullptr) *bytes = text.length;
  if (text.bytes.empty()) return "";
  return reinterpret_cast<const gchar*>(text.bytes.data());
}

guint secretGetLength(GtkEntryBuffer* buffer) { return secretOf(buffer).characters; }

guint secretInsertText(GtkEntryBuffer* buffer, guint position, const gchar* chars,
                       guint characters) {
  SecretText& text = secretOf(buffer);
  position = std::min(position, text.characters);
  const size_t inserted = static_cast<size_t>(g_utf8_offset_to_pointer(chars, characters) - chars);
  const size_t needed = text.length + inserted + 1;
  if (needed > text.bytes.size()) {
    // A new buffer, never a reallocation: the old one is wiped when it goes.
    SecretBytes grown(std::max<size_t>(needed * 2, 32));
    std::fill(grown.mutableView().begin(), grown.mutableView().end(), 0);
    if (text.length > 0) std::memcpy(grown.data(), text.bytes.data(), text.length);
    text.bytes = std::move(grown);
  }
  auto* start = reinterpret_cast<gchar*>(text.bytes.data());
  const size_t at = static_cast<size_t>(g_utf8_offset_to_pointer(start, position) - start);
  std::memmove(start + at + inserted, start + at, text.length - at);
  std::memcpy(start + at, chars, inserted);
  text.length += inserted;
  text.characters += characters;
  start[text.length] = '\0';
  gtk_entry_buffer_emit_inserted_text(buffer, position, chars, characters);
  return characters;
}

guint secretDeleteText(GtkEntryBuffer* buffer, guint position, guint characters) {
  SecretText& text = secretOf(buffer);
  if (position > text.characters) position = text.characters;
  characters = std::min(characters, text.characters - position);
  if (characters == 0) return 0;
  auto* start = reinterpret_cast<gchar*>(text.bytes.data());
  gchar* from = g_utf8_offset_to_pointer(start, position);
  gchar* to = g_utf8_offset_to_pointer(from, characters);
  const size_t removed = static_cast<size_t>(to - from);
  std::memmove(from, to, static_cast<size_t>(start + text.length - to));
  text.length -= removed;
  text.characters -= characters;
  // The moved-out tail must not stay behind the terminator.
  std::memset(start + text.length, 0, removed + 1);
  if (text.length == 0) text.bytes = SecretBytes();
  gtk_entry_buffer_emit_deleted_text(buffer, position, characters);
  return characters;
}

void secretFinalize(GObject* object) {
  auto* self = reinterpret_cast<BrimlodeSecretBuffer*>(object);
  delete self->text;  // wipes
  self->text = nullptr;
  G_OBJECT_CLASS(brimlode_secret_buffer_parent_class)->finalize(object);
}

void brimlode_secret_buffer_class_init(BrimlodeSecretBufferClass* type) {
  G_OBJECT_CLASS(type)->finalize = secretFinalize;
  GtkEntryBufferClass* buffer = GTK_ENTRY_BUFFER_CLASS(type);
  buffer->get_text = secretGetText;
  buffer->get_length = secretGetLength;
  buffer->insert_text = secretInsertText;
  buffer->delete_text = secretDeleteText;
}

void brimlode_secret_buffer_init(BrimlodeSecretBuffer* self) { self->text = new SecretText(); }

}  // namespace

Glib::RefPtr<Gtk::EntryBuffer> SecretEntryBuffer::create() {
  auto* buffer = GTK_ENTRY_BUFFER(g_object_new(brimlode_secret_buffer_get_type(), nullptr));
  return Glib::wrap(buffer);
}

bool SecretEntryBuffer::holdsSecret(const Glib::RefPtr<Gtk::EntryBuffer>& buffer) {
  return buffer && G_TYPE_CHECK_INSTANCE_TYPE(buffer->gobj(), brimlode_secret_buffer_get_type());
}

SecretBytes SecretEntryBuffer::text(const Glib::RefPtr<Gtk::EntryBuffer>& buffer) {
  GtkEntryBuffer* raw = buffer->gobj();
  const gchar* text = gtk_entry_buffer_get_text(raw);
  const gsize bytes = gtk_entry_buffer_get_bytes(raw);
  return SecretBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text), bytes));
}

}  // namespace brimlode::shell::views
