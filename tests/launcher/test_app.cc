// The application library the launcher tests install as lib/libapp.so of a test bundle. It
// reports what it sees on standard output, one "key value" line each, and takes commands on
// standard input: "run" installs its root widget, "ping" answers "pong shown" or "pong hidden"
// (whether the launcher has shown its window), "quit" ends the application.

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/app_environment.h"
#include "engine/executable_directory.h"
#include "engine/run_app.h"

namespace {

void report(const std::string& key, const std::string& value = "") {
  std::printf("%s %s\n", key.c_str(), value.c_str());
  std::fflush(stdout);
}

GtkWindow* programWindow() {
  GList* windows = gtk_application_get_windows(GTK_APPLICATION(g_application_get_default()));
  return windows != nullptr ? GTK_WINDOW(windows->data) : nullptr;
}

void reportWindow() {
  GtkWindow* window = programWindow();
  if (window == nullptr) {
    report("window", "none");
    return;
  }
  report("xid", std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(window)))));
  GtkWidget* titlebar = gtk_window_get_titlebar(window);
  if (GTK_IS_HEADER_BAR(titlebar)) {
    GtkHeaderBar* headerBar = GTK_HEADER_BAR(titlebar);
    report("titlebar", "header-bar");
    report("header-title", gtk_header_bar_get_title(headerBar));
    report("header-close", gtk_header_bar_get_show_close_button(headerBar) ? "yes" : "no");
  } else {
    report("titlebar", titlebar == nullptr ? "plain" : G_OBJECT_TYPE_NAME(titlebar));
  }
}

void handleCommand(const std::string& command) {
  if (command == "run") {
    brimlode::engine::runApp(gtk_label_new("Brimlode test"));
    report("ran");
  } else if (command == "ping") {
    GtkWindow* window = programWindow();
    report("pong",
           window != nullptr && gtk_widget_get_visible(GTK_WIDGET(window)) ? "shown" : "hidden");
  } else if (command == "quit") {
    g_application_quit(g_application_get_default());
  }
}

gboolean onInput(GIOChannel* channel, GIOCondition, gpointer) {
  gchar* line = nullptr;
  if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    return G_SOURCE_REMOVE;
  }
  std::string command(line);
  g_free(line);
  while (!command.empty() && command.back() == '\n') command.pop_back();
  handleCommand(command);
  return G_SOURCE_CONTINUE;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void appMain() {
  report("pid", std::to_string(getpid()));
  for (const std::string& argument : brimlode::engine::entryArguments()) {
    gchar* escaped = g_strescape(argument.c_str(), nullptr);
    report("arg", escaped);
    g_free(escaped);
  }
  report("args-end");
  report("app-id", brimlode::engine::applicationId());
  report("exe-dir", brimlode::engine::executableDirectory().string());
  reportWindow();
  GIOChannel* input = g_io_channel_unix_new(STDIN_FILENO);
  g_io_add_watch(input, G_IO_IN, onInput, nullptr);
  g_io_channel_unref(input);
  report("ready");
}
