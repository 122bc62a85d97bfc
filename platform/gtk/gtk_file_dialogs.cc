#include "platform/gtk/gtk_file_dialogs.h"

#include <glib.h>
#include <gtk/gtk.h>

#include <coroutine>
#include <memory>
#include <utility>

#include "platform/async/main_context.h"

namespace brimlode::platform {

namespace {

struct NativeDialogUnref {
  void operator()(GtkFileChooserNative* dialog) const {
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(dialog));
    g_object_unref(dialog);
  }
};
using NativeDialog = std::unique_ptr<GtkFileChooserNative, NativeDialogUnref>;

// Shows the dialog and waits for its response. The waiting flow resumes from the main loop, not
// inside the dialog's own signal, so that it may drop the dialog at once.
class ResponseAwaiter {
 public:
  explicit ResponseAwaiter(GtkNativeDialog* dialog) : dialog_(dialog) {}
  ResponseAwaiter(const ResponseAwaiter&) = delete;
  ResponseAwaiter& operator=(const ResponseAwaiter&) = delete;

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiting) {
    waiting_ = waiting;
    handler_ = g_signal_connect(dialog_, "response", G_CALLBACK(&ResponseAwaiter::responded), this);
    gtk_native_dialog_show(dialog_);
  }
  int await_resume() const noexcept { return response_; }

 private:
  static void responded(GtkNativeDialog* dialog, gint response, gpointer self) {
    auto* awaiter = static_cast<ResponseAwaiter*>(self);
    g_signal_handler_disconnect(dialog, awaiter->handler_);
    awaiter->response_ = response;
    postToMainContext([waiting = awaiter->waiting_] { waiting.resume(); });
  }

  GtkNativeDialog* dialog_;
  std::coroutine_handle<> waiting_;
  gulong handler_ = 0;
  int response_ = GTK_RESPONSE_NONE;
};

NativeDialog makeDialog(const std::string& title, GtkWindow* parent, GtkFileChooserAction action,
                        const char* acceptLabel) {
  if (gdk_display_get_default() == nullptr) {
    throw FileDialogException("no display for the file chooser");
  }
  NativeDialog dialog(
      gtk_file_chooser_native_new(title.c_str(), parent, action, acceptLabel, "_Abbrechen"));
  if (!dialog) throw FileDialogException("the file chooser could not be made");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog.get()), TRUE);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog.get()), TRUE);
  return dialog;
}

Task<std::optional<std::filesystem::path>> runDialog(NativeDialog dialog) {
  ResponseAwaiter response(GTK_NATIVE_DIALOG(dialog.get()));
  const int answer = co_await response;
  if (answer != GTK_RESPONSE_ACCEPT) co_return std::nullopt;
  gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog.get()));
  if (chosen == nullptr) throw FileDialogException("the file chooser gave no local file");
  std::filesystem::path path(chosen);
  g_free(chosen);
  co_return path;
}

}  // namespace

std::string anyCaseExtensionPattern(std::string_view extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    const char lower = g_ascii_tolower(c);
    const char upper = g_ascii_toupper(c);
    if (lower == upper) {
      // Pattern characters of their own stand for themselves inside brackets.
      pattern += '[';
      pattern += c;
      pattern += ']';
    } else {
      pattern += {'[', lower, upper, ']'};
    }
  }
  return pattern;
}

GtkFileDialogs::GtkFileDialogs(std::function<GtkWindow*()> parent) : parent_(std::move(parent)) {}

Task<std::optional<std::filesystem::path>> GtkFileDialogs::chooseOpenPath(OpenFileRequest request) {
  NativeDialog dialog = makeDialog(request.title, parent_ ? parent_() : nullptr,
                                   GTK_FILE_CHOOSER_ACTION_OPEN, "_Öffnen");
  if (!request.extensions.empty()) {
    GtkFileFilter* filter = gtk_file_filter_new();
    std::string name;
    for (const std::string& extension : request.extensions) {
      gtk_file_filter_add_pattern(filter, anyCaseExtensionPattern(extension).c_str());
      name += (name.empty() ? "*." : ", *.") + extension;
    }
    gtk_file_filter_set_name(filter, name.c_str());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog.get()), filter);
  }
  Task<std::optional<std::filesystem::path>> chosen = runDialog(std::move(dialog));
  co_return co_await chosen;
}

Task<std::optional<std::filesystem::path>> GtkFileDialogs::chooseSavePath(SaveFileRequest request) {
  NativeDialog dialog = makeDialog(request.title, parent_ ? parent_() : nullptr,
                                   GTK_FILE_CHOOSER_ACTION_SAVE, "_Speichern");
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog.get()), TRUE);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog.get()), request.suggestedName.c_str());
  Task<std::optional<std::filesystem::path>> chosen = runDialog(std::move(dialog));
  co_return co_await chosen;
}

}  // namespace brimlode::platform
