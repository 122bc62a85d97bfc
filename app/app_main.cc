// lib/libapp.so: the program's one entry point, where every subsystem library is put together.
#include <cstdio>
#include <cstdlib>

#include "app/startup.h"
#include "app/toolkit_language.h"
#include "data_tools/views/import_screen_view.h"
#include "platform/window/engine_callback_errors.h"
#include "shell/error_hooks.h"

namespace brimlode::app {
namespace {

// What the subsystem libraries register: so far the import screen's page.
const shell::views::ShellExtensions& collectedExtensions() {
  static const shell::views::ShellExtensions extensions = [] {
    shell::views::ShellExtensions collected;
    collected.routePages.emplace_back("/import", data_tools::views::importPage());
    return collected;
  }();
  return extensions;
}

}  // namespace
}  // namespace brimlode::app

extern "C" __attribute__((visibility("default"))) void appMain() {
  using namespace brimlode;
  // First, so that what escapes an engine callback reaches the same hook as everything else.
  platform::routeEngineCallbackErrors();
  shell::installZoneErrorHandler();
  app::useGermanToolkitTexts();
  app::startApplication(app::collectedExtensions(), app::programHost(), [](int status) {
    std::fflush(nullptr);
    std::_Exit(status);
  });
}
