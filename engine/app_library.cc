/*
 * Finds the application library beside the executable, loads it and runs its entry point, checking
 * each step so that the log names the one that failed.
 */
#include "engine/app_library.h"

#include <dlfcn.h>
#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/callback_guard.h"
#include "engine/executable_directory.h"

namespace brimlode::engine {
namespace {

[[noreturn]] void failStart(const std::string& reason) {
  g_warning("Cannot start the application: %s", reason.c_str());
  std::exit(EXIT_FAILURE);
}

}  // namespace

void startApplicationLibrary() {
  std::filesystem::path path;
  try {
    path = executableDirectory() / "lib" / "libapp.so";
  } catch (const std::filesystem::filesystem_error& e) {
    failStart(std::string("the program's own folder is unknown: ") + e.what());
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    failStart("the application library " + path.string() + " is missing");
  }
  // An absolute path: the dynamic linker must not search anywhere else for it.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // RTLD_NOW binds every function while loading, so an unresolved one is reported here and not at
  // its first call.
  if (library == nullptr) {
    failStart("the application library " + path.string() + " could not be loaded: " + dlerror());
  }
  auto appMain = reinterpret_cast<void (*)()>(dlsym(library, "appMain"));
  if (appMain == nullptr) {
    failStart("the application library " + path.string() + " has no entry point appMain");
  }
  // What appMain throws goes to the callback error handler. The library is not closed afterwards:
  // callbacks registered by appMain would then point into unmapped code.
  guardCallback(appMain);
}

}  // namespace brimlode::engine
