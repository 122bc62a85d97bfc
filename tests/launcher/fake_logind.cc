#include "tests/launcher/fake_logind.h"

#include <chrono>
#include <stdexcept>

#include "tests/launcher/poll_until.h"

namespace brimlode::testing {
namespace {

using namespace std::chrono_literals;

constexpr char kName[] = "org.freedesktop.login1";
constexpr char kPath[] = "/org/freedesktop/login1";
constexpr char kManager[] = "org.freedesktop.login1.Manager";

GVariant* callSync(GDBusConnection* connection, const char* destination, const char* path,
                   const char* interface, const char* method, GVariant* args) {
  GError* error = nullptr;
  GVariant* reply =
      g_dbus_connection_call_sync(connection, destination, path, interface, method, args, nullptr,
                                  G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
  if (reply == nullptr) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error(std::string(method) + " failed: " + message);
  }
  return reply;
}

}  // namespace

FakeLogind::FakeLogind() {
  ChildProcess::Options busOptions;
  busOptions.argv = {"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
                     "--print-address"};
  bus_ = std::make_unique<ChildProcess>(busOptions);
  address_ = bus_->readLine(20s).value_or("");
  if (address_.empty()) throw std::runtime_error("the private bus did not start");

  GError* error = nullptr;
  connection_ = g_dbus_connection_new_for_address_sync(
      address_.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (connection_ == nullptr) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot connect to the private bus: " + message);
  }

  ChildProcess::Options logindOptions;
  logindOptions.argv = {"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "logind"};
  logindOptions.environment = {{"DBUS_SYSTEM_BUS_ADDRESS", address_}};
  logind_ = std::make_unique<ChildProcess>(logindOptions);
  bool owned = pollUntil(
      [&] {
        GVariant* reply =
            callSync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                     "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", kName));
        gboolean hasOwner = FALSE;
        g_variant_get(reply, "(b)", &hasOwner);
        g_variant_unref(reply);
        return hasOwner != FALSE;
      },
      20s);
  if (!owned) throw std::runtime_error("the fake logind did not start");
}

FakeLogind::~FakeLogind() {
  logind_.reset();
  if (connection_ != nullptr) g_object_unref(connection_);
}

void FakeLogind::emitPrepareForSleep(bool goingToSleep) {
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
  g_variant_builder_add(&args, "v", g_variant_new_boolean(goingToSleep));
  g_variant_unref(callSync(connection_, kName, kPath, "org.freedesktop.DBus.Mock", "EmitSignal",
                           g_variant_new("(sssav)", kManager, "PrepareForSleep", "b", &args)));
}

void FakeLogind::emitForgedPrepareForSleep(bool goingToSleep) {
  g_dbus_connection_emit_signal(connection_, nullptr, kPath, kManager, "PrepareForSleep",
                                g_variant_new("(b)", goingToSleep), nullptr);
  g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
}

std::vector<std::string> FakeLogind::sleepInhibitorModes() {
  GVariant* reply = callSync(connection_, kName, kPath, kManager, "ListInhibitors", nullptr);
  std::vector<std::string> modes;
  GVariantIter* iter = nullptr;
  g_variant_get(reply, "(a(ssssuu))", &iter);
  const gchar *what, *who, *why, *mode;
  guint32 uid, pid;
  while (g_variant_iter_next(iter, "(&s&s&s&suu)", &what, &who, &why, &mode, &uid, &pid)) {
    if (g_strcmp0(what, "sleep") == 0) modes.emplace_back(mode);
  }
  g_variant_iter_free(iter);
  g_variant_unref(reply);
  return modes;
}

}  // namespace brimlode::testing
