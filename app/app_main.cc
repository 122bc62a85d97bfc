// lib/libapp.so: the program's one entry point, where every subsystem library is put together.
#include <cstdio>
#include <cstdlib>

#include "app/browser_bridge_extension.h"
#include "app/feedback_extension.h"
#include "app/startup.h"
#include "app/toolkit_language.h"
#include "app/updater_extension.h"
#include "cloud/sync_now_quietly.h"
#include "cloud/views/cloud_account_pages.h"
#include "cloud/views/cloud_login_card_view.h"
#include "cloud/views/cloud_pages.h"
#include "cloud/views/restore_pages.h"
#include "data_tools/views/data_tools_pages.h"
#include "engine/app_environment.h"
#include "platform/window/engine_callback_errors.h"
#include "sharing/views/sharing_pages.h"
#include "shell/crash_reporter.h"
#include "shell/deep_link.h"
#include "shell/error_hooks.h"
#include "shell/session_bus_links.h"
#include "shell/views/shell_pages.h"
#include "vault_ui/views/vault_screens.h"

namespace brimlode::app {
namespace {

// What the subsystem libraries register, then the shell's own screens, which take up what the
// subsystems registered for them. The crash reporter is set up first and hears every navigation
// step.
const shell::views::ShellExtensions& collectedExtensions() {
  static const shell::views::ShellExtensions extensions = [] {
    shell::views::ShellExtensions collected;
    collected.earlyInitialization = [] { return shell::CrashReporter::instance().initialize(); };
    collected.navigationObserver = shell::CrashReporter::instance().navigatorObserver();
    collected.syncNowQuietly = &cloud::syncNowQuietly;
    addBrowserBridge(collected);
    cloud::views::addRestoreStep(collected);
    addUpdater(collected);
    addCloudFeedback(collected);
    cloud::views::addCloudPages(collected, cloud::views::cloudLoginCardHook());
    data_tools::views::addDataToolsPages(collected);
    sharing::views::addSharingPages(collected);
    // After sharing: "Tresor löschen" is the last tab of "Passwort vergessen?".
    cloud::views::addCloudAccountScreens(collected);
    vault_ui::views::addVaultScreens(collected);
    // Last: the home screen copies the pages the subsystems registered before.
    shell::views::addShellPages(collected);
    return collected;
  }();
  return extensions;
}

// The program's links: the first start owns the links' bus name; a later start that carries a
// link hands it over.
shell::LinkStart startLinks() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  shell::LinkStart start = shell::startWithLinks(
      bus, engine::applicationId(), shell::linkAmongArguments(engine::entryArguments()));
  if (bus != nullptr) g_object_unref(bus);
  return start;
}

}  // namespace
}  // namespace brimlode::app

extern "C" __attribute__((visibility("default"))) void appMain() {
  using namespace brimlode;
  // First, so that what escapes an engine callback reaches the same hook as everything else.
  platform::routeEngineCallbackErrors();
  shell::installZoneErrorHandler();
  auto exitProgram = [](int status) {
    std::fflush(nullptr);
    std::_Exit(status);
  };
  // A start that only carries a link to the running program ends before its window shows.
  static shell::LinkStart links = app::startLinks();
  if (links.handedOver) exitProgram(0);
  app::useGermanToolkitTexts();
  app::StartupHost host = app::programHost();
  host.links = links.source.get();
  app::startApplication(app::collectedExtensions(), std::move(host), exitProgram);
}
