#include "platform/gtk/gtk_system_clipboard.h"

#include <gtk/gtk.h>

#include <coroutine>
#include <memory>
#include <utility>

#include "platform/async/main_context.h"
#include "platform/clipboard/clipboard_exception.h"
#include "platform/secret_bytes.h"

namespace brimlode::platform {
namespace {

const char kUnavailable[] = "Die Zwischenablage ist nicht verfügbar.";

GtkClipboard* clipboardOf(GdkDisplay* display) {
  if (display == nullptr) throw ClipboardException(kUnavailable);
  return gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
}

// GTK asks for the text whenever another program pastes, and drops it when the selection passes
// to another owner.
void provideText(GtkClipboard*, GtkSelectionData* selection, guint, gpointer owned) {
  const auto& text = *static_cast<const SecretBytes*>(owned);
  gtk_selection_data_set_text(selection, reinterpret_cast<const gchar*>(text.data()),
                              static_cast<gint>(text.size()));
}

void dropText(GtkClipboard*, gpointer owned) { delete static_cast<SecretBytes*>(owned); }

// The outcome of one asynchronous read; GTK may answer inside the request or later from the loop.
struct PendingRead {
  bool requesting = false;
  bool answered = false;
  std::optional<std::string> text;
  std::coroutine_handle<> waiting;
};

class ReadAwaiter {
 public:
  explicit ReadAwaiter(GtkClipboard* clipboard)
      : clipboard_(clipboard), pending_(std::make_shared<PendingRead>()) {}

  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> waiting) {
    pending_->waiting = waiting;
    pending_->requesting = true;
    gtk_clipboard_request_text(clipboard_, &ReadAwaiter::answer,
                               new std::shared_ptr<PendingRead>(pending_));
    pending_->requesting = false;
    // An answer given during the request resumes at once, without suspending.
    return !pending_->answered;
  }
  std::optional<std::string> await_resume() { return std::move(pending_->text); }

 private:
  static void answer(GtkClipboard*, const gchar* text, gpointer data) {
    std::unique_ptr<std::shared_ptr<PendingRead>> holder(
        static_cast<std::shared_ptr<PendingRead>*>(data));
    std::shared_ptr<PendingRead> pending = *holder;
    pending->answered = true;
    if (text != nullptr) pending->text.emplace(text);
    // Resuming from the loop keeps the coroutine's code out of GTK's C frames.
    if (!pending->requesting) postToMainContext([pending] { pending->waiting.resume(); });
  }

  GtkClipboard* clipboard_;
  std::shared_ptr<PendingRead> pending_;
};

}  // namespace

GtkSystemClipboard::GtkSystemClipboard() : display_(gdk_display_get_default()) {}

GtkSystemClipboard::GtkSystemClipboard(GdkDisplay* display) : display_(display) {}

Task<void> GtkSystemClipboard::writeText(std::string_view text) {
  GtkClipboard* clipboard = clipboardOf(display_);
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(list, 0);
  gint targetCount = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &targetCount);
  gtk_target_list_unref(list);
  auto* owned =
      new SecretBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  gboolean taken = gtk_clipboard_set_with_data(clipboard, targets, static_cast<guint>(targetCount),
                                               provideText, dropText, owned);
  gtk_target_table_free(targets, targetCount);
  if (!taken) {
    delete owned;
    throw ClipboardException(kUnavailable);
  }
  co_return;
}

Task<std::optional<std::string>> GtkSystemClipboard::readText() {
  GtkClipboard* clipboard = clipboardOf(display_);
  co_return co_await ReadAwaiter(clipboard);
}

}  // namespace brimlode::platform
