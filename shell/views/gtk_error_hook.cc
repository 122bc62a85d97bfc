#include "shell/views/gtk_error_hook.h"

#include <glibmm/exceptionhandler.h>

#include <exception>

#include "shell/error_hooks.h"

namespace brimlode::shell::views {

void installGtkErrorHook() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // glibmm calls its handlers inside the catch block of the failed signal handler, so the error
  // is the current exception.
  Glib::add_exception_handler(
      [] { reportZoneError(std::current_exception(), stackTraceOf(std::current_exception())); });
}

}  // namespace brimlode::shell::views
