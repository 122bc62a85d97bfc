/*
 * Runs the interpreter as a GSubprocess, blocks until it has ended, and turns a failed start or
 * run into an exception.
 */
#include "tests/support/python_script.h"

#include <gio/gio.h>

#include <stdexcept>

namespace brimlode::testing {

std::string runDebianPython(const std::string& script, const std::string& input) {
  const char* argv[] = {"/usr/bin/python3", script.c_str(), nullptr};
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_newv(
      argv,
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE),
      &error);
  if (process == nullptr) {
    std::string reason = error->message;
    g_error_free(error);
    throw std::runtime_error("python3 could not start: " + reason);
  }
  char* output = nullptr;
  // Feeds stdin and reads stdout together, so neither side blocks on a full pipe. Output that is
  // not UTF-8 counts as a failure.
  gboolean communicated =
      g_subprocess_communicate_utf8(process, input.c_str(), nullptr, &output, nullptr, &error);
  // The exit status is defined only after a normal exit, so a script killed by a signal is caught
  // first.
  bool succeeded = communicated && g_subprocess_get_if_exited(process) &&
                   g_subprocess_get_exit_status(process) == 0;
  std::string answer = output != nullptr ? output : "";
  g_free(output);
  g_clear_error(&error);
  g_object_unref(process);
  if (!succeeded) throw std::runtime_error("the Python script " + script + " failed");
  return answer;
}

}  // namespace brimlode::testing
