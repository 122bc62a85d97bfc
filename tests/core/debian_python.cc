/*
 * Runs a Python test script as a child process, sends it JSON on standard input and parses its
 * standard output as the answer.
 */
#include "tests/core/debian_python.h"

#include <gio/gio.h>

#include <stdexcept>

namespace brimlode::core::testing {

nlohmann::json runDebianPython(const std::string& scriptName, const nlohmann::json& input) {
  const std::string script = BRIMLODE_SOURCE_DIR "/tests/core/" + scriptName;
  // The list must end with a null pointer, and script must outlive it.
  const char* argv[] = {"/usr/bin/python3", script.c_str(), nullptr};
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_newv(
      argv,
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE),
      &error);
  if (process == nullptr) {
    // The reason is copied before the error that owns it is freed.
    std::string reason = error->message;
    g_error_free(error);
    throw std::runtime_error("python3 could not start: " + reason);
  }
  char* output = nullptr;
  const std::string text = input.dump();
  gboolean communicated =
      g_subprocess_communicate_utf8(process, text.c_str(), nullptr, &output, nullptr, &error);
  // The exit status may only be asked for after a normal exit, so the order of these conditions
  // matters.
  bool succeeded = communicated && g_subprocess_get_if_exited(process) &&
                   g_subprocess_get_exit_status(process) == 0;
  std::string answer = output != nullptr ? output : "";
  g_free(output);
  g_clear_error(&error);
  g_object_unref(process);
  // Thrown only after everything has been released, so a failing script leaks nothing.
  if (!succeeded) throw std::runtime_error("the Python script " + scriptName + " failed");
  return nlohmann::json::parse(answer);
}

}  // namespace brimlode::core::testing
