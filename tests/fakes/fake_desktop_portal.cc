/*
 * Runs the portal script as a child process and steers it over the session bus. The constructor
 * blocks until the script reports "ready", so a caller can use the portal at once;
 * setColorScheme() then makes a blocking call to it, and the destructor ends the process. Failures
 * in starting or calling it are thrown as std::runtime_error.
 */
#include "tests/fakes/fake_desktop_portal.h"

#include <stdexcept>
#include <string>

namespace brimlode::testing {

namespace {

// Takes ownership of the error and frees it. Null is allowed: a script that ends without output
// sets no read error, which gives "unknown error".
std::string takeMessage(GError* error) {
  std::string message = error != nullptr ? error->message : "unknown error";
  if (error != nullptr) g_error_free(error);
  return message;
}

}  // namespace

FakeDesktopPortal::FakeDesktopPortal(uint32_t colorScheme) {
  const std::string script =
      std::string(BRIMLODE_SOURCE_DIR) + "/tests/fakes/fake_desktop_portal.py";
  const std::string scheme = std::to_string(colorScheme);
  GError* error = nullptr;
  process_ = g_subprocess_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error, "/usr/bin/python3",
                              script.c_str(), scheme.c_str(), nullptr);
  if (process_ == nullptr) throw std::runtime_error("fake portal: " + takeMessage(error));
  GDataInputStream* output = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_));
  // The script writes "ready" once it owns the name, or ends (and the read ends) when it fails.
  char* line = g_data_input_stream_read_line(output, nullptr, nullptr, &error);
  g_object_unref(output);
  const bool ready = line != nullptr && std::string(line) == "ready";
  g_free(line);
  if (!ready) {
    // The destructor does not run when a constructor throws, so the child is ended and released
    // here.
    g_subprocess_force_exit(process_);
    g_object_unref(process_);
    throw std::runtime_error("fake portal did not start: " + takeMessage(error));
  }
}

FakeDesktopPortal::~FakeDesktopPortal() {
  g_subprocess_force_exit(process_);
  // Waits for the killed child to be gone before the destructor returns.
  g_subprocess_wait(process_, nullptr, nullptr);
  g_object_unref(process_);
}

void FakeDesktopPortal::setColorScheme(uint32_t colorScheme) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) throw std::runtime_error("session bus: " + takeMessage(error));
  // Blocks for the reply for at most 5000 ms; a null reply means that the call failed and `error`
  // is set.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
      "de.pellix.brimlode.test.FakePortal", "SetColorScheme", g_variant_new("(u)", colorScheme),
      nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  g_object_unref(bus);
  if (reply == nullptr) throw std::runtime_error("fake portal: " + takeMessage(error));
  g_variant_unref(reply);
}

}  // namespace brimlode::testing
