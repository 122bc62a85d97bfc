// lib/libapp.so: the program's one entry point, where every subsystem library is put together.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/startup.h"
#include "platform/window/engine_callback_errors.h"
#include "shell/error_hooks.h"

namespace brimlode::app {
namespace {

// The toolkit's own texts (file chooser, entry menu, about dialog) in German. The message
// catalogues are chosen by LANGUAGE, which gettext ignores under the C locale: there a German
// UTF-8 locale is taken for the messages when one is installed.
void germanToolkitTexts() {
  setenv("LANGUAGE", "de_DE:de", 1);
  const char* messages = std::setlocale(LC_MESSAGES, nullptr);
  if (messages == nullptr || std::strcmp(messages, "C") == 0 ||
      std::strcmp(messages, "POSIX") == 0) {
    for (const char* german : {"de_DE.UTF-8", "de_DE.utf8", "de_AT.UTF-8", "de_CH.UTF-8"}) {
      if (std::setlocale(LC_MESSAGES, german) != nullptr) break;
    }
  }
}

// What the subsystem libraries register; none of them has pages or steps of its own yet.
const shell::views::ShellExtensions& collectedExtensions() {
  static const shell::views::ShellExtensions extensions;
  return extensions;
}

}  // namespace
}  // namespace brimlode::app

extern "C" __attribute__((visibility("default"))) void appMain() {
  using namespace brimlode;
  // First, so that what escapes an engine callback reaches the same hook as everything else.
  platform::routeEngineCallbackErrors();
  shell::installZoneErrorHandler();
  app::germanToolkitTexts();
  app::startApplication(app::collectedExtensions(), app::programHost(), [](int status) {
    std::fflush(nullptr);
    std::_Exit(status);
  });
}
