/*
 * Offers program updates in two places, an automatic check from the home screen and a manual one
 * from a settings row. Both use the same lazily made updater and the same dialog function, so a
 * download belongs to one instance however it was begun. The updater is given functions for its
 * surroundings, which are called when needed and not at registration.
 */
#include "app/updater_extension.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "bridge/update_checks.h"
#include "bridge/update_exit.h"
#include "bridge/update_service.h"
#include "bridge/views/update_dialog.h"
#include "cloud/cloud_endpoint.h"
#include "platform/package_info.h"
#include "shell/desktop_window_controller.h"
#include "shell/settings_update_rows.h"

namespace brimlode::app {
namespace {

// The process's one updater, over the root's services: the downloads it made are the only
// files it starts.
bridge::UpdateService& processUpdater(const shell::AppServices& services) {
  // Built from the services of the first call and kept for the process; later arguments are
  // ignored. The services are held by reference and must therefore live as long as the updater.
  static bridge::UpdateService instance = [&services] {
    const cloud::CloudEndpoint endpoint;
    platform::Timers& timers = services.timers;
    return bridge::UpdateService(
        {.apiBase = endpoint.apiUrl(""),
         .createClient = [endpoint, &timers] { return endpoint.createClient(timers); },
         .currentAppVersion = [] { return platform::packageInfo().version; },
         .temporaryDirectory = [] { return std::string(g_get_tmp_dir()); },
         .startProcess = &bridge::startDetachedProcess,
         .finishBeforeExit =
             [&services] {
               // Looked up when the exit is being prepared, not when the updater is made. Without
               // a desktop window, quit stays empty and is handed on like that.
               shell::DesktopWindowController* desktop = services.desktopWindow;
               std::function<platform::Task<void>()> quit;
               if (desktop != nullptr) quit = [desktop] { return desktop->quitApp(); };
               return bridge::settleBeforeExit(services.vault, services.lockout, std::move(quit));
             },
         .exitApplication =
             [](int code) {
               // _Exit neither flushes stdio buffers nor runs static destructors, so buffered
               // output has to be written out first.
               std::fflush(nullptr);
               std::_Exit(code);
             }},
        timers);
  }();
  return instance;
}

platform::Task<void> offerUpdate(const shell::ScreenContext& context, bridge::UpdateInfo info) {
  return bridge::views::showUpdateDialog(context, std::move(info),
                                         processUpdater(*context.appServices()));
}

}  // namespace

void addUpdater(shell::views::ShellExtensions& extensions) {
  extensions.homeStartTasks.autoCheckForUpdates = [](const shell::ScreenContext& context) {
    const shell::AppServices& services = *context.appServices();
    return bridge::autoCheckForUpdates(context, services.preferences, services.clock,
                                       processUpdater(services), &offerUpdate);
  };
  extensions.settingsRows.push_back(shell::settingsUpdateRows([](const shell::ScreenContext& page) {
    // The services come from the page at the moment of the check.
    return bridge::checkForUpdatesManually(page, processUpdater(*page.appServices()), &offerUpdate);
  }));
}

}  // namespace brimlode::app
