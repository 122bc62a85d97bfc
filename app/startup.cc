/*
 * Brings the program from a started toolkit to a root on the screen. startApplication spawns
 * runStartup, which makes the objects, loads their state, connects sync to the vault, sets up the
 * desktop, runs the subsystems' steps and only then builds and shows the root. The middle steps
 * log a failure and go on; making the objects and building the root let it through, which ends the
 * program. The order matters, because later steps read what earlier ones put into the shared
 * services.
 */
#include "app/startup.h"

#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include <chrono>

#include "engine/activity.h"
#include "engine/run_app.h"
#include "platform/async/spawn.h"
#include "platform/async/time_limit.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"
#include "shell/error_hooks.h"
#include "shell/views/gtk_error_hook.h"
#include "shell/views/system_brightness.h"

namespace brimlode::app {

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("Startup");
  return log;
}

constexpr std::chrono::seconds kEarlyInitializationLimit{10};

// Call it only inside a catch block: it reads the exception being handled. A failed theme load is
// logged as "ThemeSettings.load failed; start-up goes on: " and the description.
void logPassedOver(const char* step) {
  logger().warning(std::string(step) + " failed; start-up goes on: " +
                   platform::describeException(std::current_exception()));
}

// Drops the kind of activity, so the root learns only that something happened.
shell::UserActivitySource engineActivity() {
  return [](std::function<void()> onActivity) {
    return engine::onUserActivity([onActivity](engine::ActivityKind) { onActivity(); });
  };
}

}  // namespace

StartupHost programHost() {
  return {
      .createObjects = [] { return std::make_unique<AppObjects>(); },
      .window = []() -> Gtk::Window& {
        // The list belongs to GTK and must not be freed; it is null when the application has no
        // window.
        GList* windows = gtk_application_get_windows(GTK_APPLICATION(g_application_get_default()));
        if (windows == nullptr) throw std::logic_error("the launcher opened no window");
        return *Glib::wrap(GTK_WINDOW(windows->data));
      },
      .run = [](Gtk::Widget& root) { engine::runApp(GTK_WIDGET(root.gobj())); },
      .createDesktop =
          [](AppObjects& objects) {
            return std::make_unique<DesktopParts>(objects.vault, objects.clipboard, objects.lockout,
                                                  objects.preferences, objects.timers);
          },
  };
}

// Both services know each other before the hook is set, so the first change that schedules a sync
// finds the connection complete.
void connectSyncToVault(cloud::SyncService& sync, core::VaultService& vault) {
  sync.attachVault(vault);
  vault.connectSyncService(&sync);
  vault.setAfterChangeHook([&sync] { sync.scheduleSync(); });
}

platform::Task<std::unique_ptr<RunningApp>> runStartup(
    const shell::views::ShellExtensions& extensions, StartupHost host) {
  // 1. gtkmm over the toolkit the launcher is running.
  Gtk::Main::init_gtkmm_internals();
  // 2. Not awaited: nothing the user sees waits for it.
  if (extensions.earlyInitialization) {
    // The limit keeps a hanging initialization from staying pending without end; start-up itself
    // moves on at once.
    platform::spawn(platform::withTimeLimit(extensions.earlyInitialization(),
                                            platform::systemTimers(), kEarlyInitializationLimit));
  }
  // 3. The toolkit's errors go to the one error hook; guarded builds show the placeholder.
  shell::views::installGtkErrorHook();
  // 4.
  auto app = std::make_unique<RunningApp>();
  // Outside any try block: without the objects no later step could run.
  app->objects = host.createObjects();
  AppObjects& objects = *app->objects;
  // 5. An unreadable store must not end start-up before any window: the mode stays dark.
  try {
    co_await objects.theme.load();
  } catch (...) {
    logPassedOver("ThemeSettings.load");
  }
  // 6.
  try {
    co_await objects.vault.initialize();
  } catch (...) {
    logPassedOver("VaultService.initialize");
  }
  // 7.
  try {
    co_await objects.sync.restoreProvider();
  } catch (...) {
    logPassedOver("SyncService.restoreProvider");
  }
  // 8.
  connectSyncToVault(objects.sync, objects.vault);
  // 9. The suspend lock is in place once the parts exist; the window and tray may still fail.
  if (host.createDesktop) {
    try {
      // Stored before setUp() is awaited, so a failing set-up still leaves the parts, and with
      // them the power handler, alive.
      app->desktop = host.createDesktop(objects);
      // Set before step 10, whose steps may look for the window: the browser bridge takes its
      // raiser from here. If createDesktop throws, this line is skipped.
      objects.services.desktopWindow = &app->desktop->controller();
      co_await app->desktop->controller().setUp();
    } catch (...) {
      logPassedOver("The desktop window and tray set-up");
    }
  }
  // 10.
  for (const auto& step : extensions.servicesStarted) {
    // The try block sits inside the loop, so one failing step does not keep the following ones
    // from running. They run one at a time, in the order of registration.
    try {
      co_await step(objects.services);
    } catch (...) {
      logPassedOver("a start-up step of a subsystem");
    }
  }
  // 11.
  try {
    objects.review.recordFirstOpen();
  } catch (...) {
    logPassedOver("ReviewPrompt.recordFirstOpen");
  }
  // 12.
  Gtk::Window& window = host.window();
  // From here on failures reach the caller again, as there is no root yet to go on with.
  app->brightness = co_await shell::views::systemBrightness(window.get_screen());
  // Routes and style sheets come before the root, which is given the route table when it is built.
  extensions.registerRoutes(app->routes);
  extensions.addThemeCss();
  app->root = std::make_unique<shell::views::AppRootView>(
      window, objects.services, *app->brightness, app->routes, extensions.startPages,
      extensions.navigationObserver);
  app->root->root().wrapWithActivityListener(engineActivity());
  if (host.links != nullptr) app->root->root().initState(*host.links);
  host.run(app->root->widget());
  co_return app;
}

void startApplication(const shell::views::ShellExtensions& extensions, StartupHost host,
                      std::function<void(int status)> exitProgram) {
  // Passed as parameters, not captures, so the host and the exit function stay in the coroutine
  // frame across every wait.
  platform::spawn([](const shell::views::ShellExtensions& extensions, StartupHost host,
                     std::function<void(int)> exitProgram) -> platform::Task<void> {
    std::exception_ptr failure;
    try {
      std::unique_ptr<RunningApp> app = co_await runStartup(extensions, std::move(host));
      // The root and its services live for the rest of the process.
      app.release();
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      // Reported first, because exitProgram may end the process at once.
      shell::reportZoneError(failure, shell::stackTraceOf(failure));
      exitProgram(1);
    }
  }(extensions, std::move(host), std::move(exitProgram)));
}

}  // namespace brimlode::app
