#include "tests/platform/fake_polkit_authority.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "tests/support/main_loop.h"

namespace brimlode::testing {

namespace {

constexpr char kAuthorityName[] = "org.freedesktop.PolicyKit1";
constexpr char kAuthorityPath[] = "/org/freedesktop/PolicyKit1/Authority";
constexpr char kMockInterface[] = "org.freedesktop.DBus.Mock";
constexpr int kStartTimeoutMs = 30'000;

GPid spawn(std::vector<std::string> arguments, int* standardOutput) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  GPid pid = 0;
  GError* error = nullptr;
  auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD);
  if (!g_spawn_async_with_pipes(nullptr, argv.data(), nullptr, flags, nullptr, nullptr, &pid,
                                nullptr, standardOutput, nullptr, &error)) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot start " + arguments.front() + ": " + message);
  }
  return pid;
}

// The first line the process writes, waiting at most kStartTimeoutMs.
std::string readFirstLine(int fd) {
  std::string line;
  char c = 0;
  while (true) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, kStartTimeoutMs) != 1) throw std::runtime_error("bus did not start");
    if (read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return line;
}

void stop(GPid pid) {
  if (pid == 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  g_spawn_close_pid(pid);
}

}  // namespace

FakePolkitAuthority::FakePolkitAuthority() {
  int output = -1;
  busPid_ = spawn({"dbus-daemon", "--session", "--nofork", "--print-address=1",
                   "--address=unix:path=" + (dir_.path() / "system_bus_socket").string()},
                  &output);
  address_ = readFirstLine(output);
  close(output);

  if (const char* saved = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) {
    hadAddress_ = true;
    savedAddress_ = saved;
  }
  setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);

  GError* error = nullptr;
  control_ = g_dbus_connection_new_for_address_sync(
      address_.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (control_ == nullptr) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot connect to the private bus: " + message);
  }
}

FakePolkitAuthority::~FakePolkitAuthority() {
  if (control_ != nullptr) g_object_unref(control_);
  stop(authorityPid_);
  stop(busPid_);
  if (hadAddress_) {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", savedAddress_.c_str(), 1);
  } else {
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  }
}

void FakePolkitAuthority::start() {
  bool appeared = false;
  guint watch = g_bus_watch_name_on_connection(
      control_, kAuthorityName, G_BUS_NAME_WATCHER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, gpointer flag) {
        *static_cast<bool*>(flag) = true;
      },
      nullptr, &appeared, nullptr);
  // Debian's own Python sees the python3-dbusmock package.
  authorityPid_ = spawn({"/usr/bin/python3", "-m", "dbusmock", "--template", "polkitd"}, nullptr);
  iterateMainContextUntil(&appeared);
  g_bus_unwatch_name(watch);
}

GVariant* FakePolkitAuthority::callMock(const char* method, GVariant* parameters,
                                        const char* replyType) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      control_, kAuthorityName, kAuthorityPath, kMockInterface, method, parameters,
      G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, kStartTimeoutMs, nullptr, &error);
  if (reply == nullptr) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error(std::string("mock call ") + method + " failed: " + message);
  }
  return reply;
}

void FakePolkitAuthority::setAllowed(const std::vector<std::string>& actionIds) {
  GVariantBuilder ids;
  g_variant_builder_init(&ids, G_VARIANT_TYPE("as"));
  for (const std::string& id : actionIds) g_variant_builder_add(&ids, "s", id.c_str());
  g_variant_unref(callMock("SetAllowed", g_variant_new("(as)", &ids), "()"));
}

void FakePolkitAuthority::setMethod(const std::string& name, const std::string& inSignature,
                                    const std::string& outSignature, const std::string& code) {
  g_variant_unref(callMock("AddMethod",
                           g_variant_new("(sssss)", "", name.c_str(), inSignature.c_str(),
                                         outSignature.c_str(), code.c_str()),
                           "()"));
}

std::vector<std::string> FakePolkitAuthority::callsOf(const std::string& method) {
  GVariant* reply = callMock("GetMethodCalls", g_variant_new("(s)", method.c_str()), "(a(tav))");
  std::vector<std::string> calls;
  GVariant* list = g_variant_get_child_value(reply, 0);
  for (gsize i = 0; i < g_variant_n_children(list); ++i) {
    GVariant* call = g_variant_get_child_value(list, i);
    GVariant* arguments = g_variant_get_child_value(call, 1);
    gchar* text = g_variant_print(arguments, FALSE);
    calls.emplace_back(text);
    g_free(text);
    g_variant_unref(arguments);
    g_variant_unref(call);
  }
  g_variant_unref(list);
  g_variant_unref(reply);
  return calls;
}

}  // namespace brimlode::testing
