/*
 * Starts a private dbus-daemon in a temporary folder, connects to it at the address it prints, and
 * runs a python3-dbusmock process against it. The constructor leaves a running bus and an open
 * connection or throws with the daemon stopped. startTemplate() passes the address to its child
 * through the environment and iterates the main context until the name is owned, while call()
 * simply blocks.
 */
#include "tests/support/mock_system_bus.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "tests/support/main_loop.h"

namespace brimlode::testing {

namespace {

constexpr int kTimeoutMs = 30'000;

// `arguments` is taken by value because argv points into its writable strings. A null environment
// means the parent's own, and a caller that asks for standardOutput must close that descriptor.
GPid spawn(std::vector<std::string> arguments, char** environment, int* standardOutput) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  GPid pid = 0;
  GError* error = nullptr;
  // G_SPAWN_DO_NOT_REAP_CHILD keeps the process a child of this one, so that stop() can wait for
  // it.
  if (!g_spawn_async_with_pipes(nullptr, argv.data(), environment, G_SPAWN_DO_NOT_REAP_CHILD,
                                nullptr, nullptr, &pid, nullptr, standardOutput, nullptr, &error)) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot start " + arguments.front() + ": " + message);
  }
  return pid;
}

// The first line the process writes, waiting at most kTimeoutMs.
std::string readFirstLine(int fd) {
  std::string line;
  char c = 0;
  while (true) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, kTimeoutMs) != 1) throw std::runtime_error("the private bus did not start");
    // A daemon that exits early closes the pipe, so read gives 0 and the line may be empty.
    if (read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return line;
}

void stop(GPid pid) {
  // 0 means nothing was started; kill(0, ...) would signal the test's own process group.
  if (pid == 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  g_spawn_close_pid(pid);
}

}  // namespace

MockSystemBus::MockSystemBus() {
  int output = -1;
  busPid_ =
      spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
             "--address=unix:path=" + (dir_.path() / "system_bus_socket").string()},
            nullptr, &output);
  try {
    address_ = readFirstLine(output);
  } catch (...) {
    close(output);
    // No destructor runs after a throwing constructor, so the daemon must be stopped here.
    stop(busPid_);
    throw;
  }
  close(output);

  GError* error = nullptr;
  // The message-bus flag makes GDBus register with the daemon, which gives the connection its
  // unique name.
  connection_ = g_dbus_connection_new_for_address_sync(
      address_.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (connection_ == nullptr) {
    std::string message = error->message;
    g_error_free(error);
    stop(busPid_);
    throw std::runtime_error("cannot connect to the private bus: " + message);
  }
}

MockSystemBus::~MockSystemBus() {
  g_object_unref(connection_);
  stop(templatePid_);
  stop(busPid_);
}

void MockSystemBus::startTemplate(const std::string& templateName, const char* busName) {
  // g_environ_setenv consumes the array it is given and returns the one to free. Only this copy
  // changes, not the test's own environment.
  std::unique_ptr<char*, decltype(&g_strfreev)> environment(
      g_environ_setenv(g_get_environ(), "DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), TRUE),
      &g_strfreev);
  bool appeared = false;
  // The callback writes to a local variable, so the watch is removed on both ways out.
  guint watch = g_bus_watch_name_on_connection(
      connection_, busName, G_BUS_NAME_WATCHER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, gpointer flag) {
        *static_cast<bool*>(flag) = true;
      },
      nullptr, &appeared, nullptr);
  try {
    // Debian's own Python sees the python3-dbusmock package.
    templatePid_ =
        spawn({"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", templateName},
              environment.get(), nullptr);
    iterateMainContextUntil(&appeared);
  } catch (...) {
    // A template that started but never took the name keeps its pid in templatePid_, and the
    // destructor ends it.
    g_bus_unwatch_name(watch);
    throw;
  }
  g_bus_unwatch_name(watch);
}

// Waits up to 30 seconds. The caller owns the reply and must unref it; a null replyType accepts a
// reply of any type.
GVariant* MockSystemBus::call(const char* destination, const char* path, const char* interface,
                              const char* method, GVariant* parameters,
                              const GVariantType* replyType) {
  GError* error = nullptr;
  GVariant* reply =
      g_dbus_connection_call_sync(connection_, destination, path, interface, method, parameters,
                                  replyType, G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr, &error);
  if (reply == nullptr) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error(std::string(method) + " failed: " + message);
  }
  return reply;
}

}  // namespace brimlode::testing
