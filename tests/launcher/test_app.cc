// The application library the launcher tests install as lib/libapp.so of a test bundle. It
// reports what it sees on standard output, one "key value" line each, and takes commands on
// standard input, one a line:
//   run                          install the root widget ("ran")
//   ping                         "pong shown" or "pong hidden" (whether the window is shown)
//   report-window                the window's id and title bar again ("window-reported")
//   call <channel> <method> [v]  call a native plug-in; v is a GVariant text
//                                ("result success <value>", "result error <code>",
//                                "result not-implemented")
//   set-up-window                size 480 x 720 centred on the display under the pointer,
//                                minimum 380 x 560, title "Brimlode", then show and focus, through
//                                the platform's window clients ("set-up <x> <y>")
//   listen-window-events         report window events ("window-event <name>")
//   listen-power                 report "suspend" calls and keep them unanswered until
//   answer-suspend               answers the kept call
//   fail-unawaited               let an engine callback and a spawned task throw; the one
//                                unhandled-exception handler reports each ("unhandled <text>")
//   quit                         end the application
// Life-cycle changes are reported at any time ("lifecycle <state>").

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/app_environment.h"
#include "engine/executable_directory.h"
#include "engine/lifecycle.h"
#include "engine/main_loop.h"
#include "engine/method_channel.h"
#include "engine/run_app.h"
#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"
#include "platform/brimlode_exception.h"
#include "platform/window/engine_callback_errors.h"
#include "platform/window/screen_info_client.h"
#include "platform/window/window_manager_client.h"

namespace {

using brimlode::engine::MethodCall;
using brimlode::engine::MethodChannel;
using brimlode::engine::MethodResult;
using brimlode::engine::Variant;
using brimlode::platform::Task;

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

void callPlugin(std::istringstream& words) {
  std::string channelName, method, argumentText;
  words >> channelName >> method;
  std::getline(words >> std::ws, argumentText);
  Variant arguments;
  if (!argumentText.empty()) {
    arguments = Variant(g_variant_parse(nullptr, argumentText.c_str(), nullptr, nullptr, nullptr));
  }
  MethodChannel channel(channelName);
  channel.invokeMethod(method, arguments, [](MethodResult result) {
    if (result.isSuccess()) {
      gchar* text = result.value() ? g_variant_print(result.value().get(), FALSE) : g_strdup("()");
      report("result", std::string("success ") + text);
      g_free(text);
    } else if (result.isNotImplemented()) {
      report("result", "not-implemented");
    } else {
      report("result", "error " + result.errorCode());
    }
  });
}

brimlode::platform::WindowManagerClient& windowManager() {
  static brimlode::platform::WindowManagerClient client;
  return client;
}

Task<void> setUpWindow() {
  using namespace brimlode::platform;
  try {
    WindowManagerClient& window = windowManager();
    ScreenInfoClient screens;
    co_await window.ensureInitialized();
    co_await window.waitUntilReadyToShow();
    co_await window.setTitleBarStyle(TitleBarStyle::normal, true);
    if (co_await window.isFullScreen()) co_await window.setFullScreen(false);
    if (co_await window.isMaximized()) co_await window.unmaximize();
    if (co_await window.isMinimized()) co_await window.restore();
    co_await window.setSize({480, 720});
    Size size = co_await window.getSize();
    std::vector<DisplayInfo> displays = co_await screens.getDisplays();
    Point pointer = co_await screens.getCursorScreenPoint();
    std::optional<DisplayInfo> display = displayContaining(displays, pointer);
    if (!display) throw std::runtime_error("no display");
    Point topLeft = centredIn(display->visibleArea, size);
    co_await window.setPosition(topLeft);
    co_await window.setMinimumSize({380, 560});
    co_await window.setTitle("Brimlode");
    co_await window.show();
    co_await window.focus();
    report("set-up", std::to_string(topLeft.x) + " " + std::to_string(topLeft.y));
  } catch (const BrimlodeException& e) {
    report("set-up-failed", e.toString());
  } catch (const std::exception& e) {
    report("set-up-failed", e.what());
  }
}

Task<void> failingTask() {
  throw std::runtime_error("Aufgabe kaputt");
  co_return;
}

std::optional<MethodCall> keptSuspendCall;

MethodChannel& powerChannel() {
  static MethodChannel channel("brimlode/power");
  return channel;
}

void handleCommand(const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "run") {
    brimlode::engine::runApp(gtk_label_new("Brimlode test"));
    report("ran");
  } else if (command == "ping") {
    GtkWindow* window = programWindow();
    report("pong",
           window != nullptr && gtk_widget_get_visible(GTK_WIDGET(window)) ? "shown" : "hidden");
  } else if (command == "report-window") {
    reportWindow();
    report("window-reported");
  } else if (command == "call") {
    callPlugin(words);
  } else if (command == "set-up-window") {
    brimlode::platform::spawn(setUpWindow());
  } else if (command == "listen-window-events") {
    windowManager().setEventHandler(
        [](const std::string& event) { report("window-event", event); });
    report("listening");
  } else if (command == "listen-power") {
    powerChannel().setMethodCallHandler([](MethodCall call) {
      report(call.method());
      keptSuspendCall.emplace(std::move(call));
    });
    report("listening");
  } else if (command == "answer-suspend" && keptSuspendCall) {
    keptSuspendCall->respond(MethodResult::success());
    keptSuspendCall.reset();
    report("answered");
  } else if (command == "fail-unawaited") {
    brimlode::engine::postToMainLoop([] { throw std::runtime_error("Fenster kaputt"); });
    brimlode::platform::spawn(failingTask());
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
  brimlode::platform::routeEngineCallbackErrors();
  brimlode::platform::setUnhandledExceptionHandler([](std::exception_ptr error) {
    report("unhandled", brimlode::platform::describeException(error));
  });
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
  static brimlode::engine::Subscription lifecycle =
      brimlode::engine::onLifecycleStateChanged([](brimlode::engine::LifecycleState state) {
        report("lifecycle", brimlode::engine::lifecycleStateName(state));
      });
  GIOChannel* input = g_io_channel_unix_new(STDIN_FILENO);
  g_io_add_watch(input, G_IO_IN, onInput, nullptr);
  g_io_channel_unref(input);
  report("ready");
}
