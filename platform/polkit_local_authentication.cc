/*
 * Asks polkit's authority over D-Bus whether this process may perform one action, and takes a yes
 * as the user's authentication. authenticate and isDeviceSupported first get the connection from
 * systemBus, which keeps it in bus_ for later calls, and then go through callAuthority, which
 * returns the reply or the error instead of throwing. The callers sort the errors: an authority
 * out of reach, a dialog the user dismissed, or anything else, which becomes a
 * LocalAuthenticationError with the D-Bus error name, if there is one, as its code.
 */
#include "platform/polkit_local_authentication.h"

#include <gio/gio.h>

#include <memory>
#include <optional>

#include "platform/gio_async_call.h"

namespace brimlode::platform {

namespace {

constexpr char kAuthorityName[] = "org.freedesktop.PolicyKit1";
constexpr char kAuthorityPath[] = "/org/freedesktop/PolicyKit1/Authority";
constexpr char kAuthorityInterface[] = "org.freedesktop.PolicyKit1.Authority";
constexpr char kCancelledError[] = "org.freedesktop.PolicyKit1.Error.Cancelled";
constexpr char kFailedError[] = "org.freedesktop.PolicyKit1.Error.Failed";
constexpr guint32 kAllowUserInteraction = 1;
// An authentication waits for the user; the authority has no answer before they act.
constexpr int kNoTimeout = G_MAXINT;
// Listing the actions waits for no user, so the time is bounded; running out of it is a local
// G_IO_ERROR and reads as no authority.
constexpr int kQueryTimeoutMs = 10'000;

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct GVariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using BusPtr = std::unique_ptr<GDBusConnection, GObjectUnref>;
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
using VariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

LocalAuthenticationError notAvailable(const std::string& why) {
  return LocalAuthenticationError(local_authentication_code::kNotAvailable,
                                  "Local authentication through polkit is not available: " + why);
}

// Tells an authority that cannot be reached from one that answered with an error. A closed
// connection is a local G_IO_ERROR and gives true; polkit's own Error.Failed is remote, has no
// mapping to G_DBUS_ERROR and gives false.
bool meansNoAuthority(const GError* error) {
  static constexpr GDBusError kUnreachable[] = {G_DBUS_ERROR_SERVICE_UNKNOWN,
                                                G_DBUS_ERROR_NAME_HAS_NO_OWNER,
                                                G_DBUS_ERROR_NO_SERVER,
                                                G_DBUS_ERROR_DISCONNECTED,
                                                G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND,
                                                G_DBUS_ERROR_SPAWN_EXEC_FAILED,
                                                G_DBUS_ERROR_SPAWN_CHILD_EXITED,
                                                G_DBUS_ERROR_UNKNOWN_METHOD,
                                                G_DBUS_ERROR_UNKNOWN_OBJECT,
                                                G_DBUS_ERROR_UNKNOWN_INTERFACE};
  // Remote errors without a GDBus mapping come as G_IO_ERROR_DBUS_ERROR; they are answers.
  if (g_dbus_error_is_remote_error(error)) {
    if (error->domain != G_DBUS_ERROR) return false;
  } else if (error->domain == G_IO_ERROR) {
    return true;
  }
  for (GDBusError code : kUnreachable) {
    if (g_error_matches(error, G_DBUS_ERROR, code)) return true;
  }
  return false;
}

// The D-Bus name of a remote error, empty for a local one.
std::string remoteErrorName(const GError* error) {
  gchar* name = g_dbus_error_get_remote_error(error);
  if (name == nullptr) return {};
  std::string copy(name);
  g_free(name);
  return copy;
}

// The shared system bus connection, or none when there is no system bus.
Task<std::optional<BusPtr>> connectSystemBus() {
  GioAsyncCall call([](GAsyncReadyCallback done, gpointer data) {
    g_bus_get(G_BUS_TYPE_SYSTEM, nullptr, done, data);
  });
  GAsyncResult* result = co_await call;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  if (bus == nullptr) {
    g_error_free(error);
    co_return std::nullopt;
  }
  // A system bus that goes away must not end the program (GDBus's default for shared buses).
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  co_return BusPtr(bus);
}

// Once the call has finished, exactly one of the two is set.
struct CallOutcome {
  VariantPtr reply;
  ErrorPtr error;
};

// Calls a method of the authority; `parameters` may be floating.
Task<CallOutcome> callAuthority(GDBusConnection* bus, const char* method, GVariant* parameters,
                                const char* replyType, int timeoutMs) {
  GioAsyncCall call([&](GAsyncReadyCallback done, gpointer data) {
    g_dbus_connection_call(bus, kAuthorityName, kAuthorityPath, kAuthorityInterface, method,
                           parameters, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, timeoutMs,
                           nullptr, done, data);
  });
  GAsyncResult* result = co_await call;
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(bus, result, &error);
  co_return CallOutcome{VariantPtr(reply), ErrorPtr(error)};
}

// The name is read first because stripping removes it from the message:
// "GDBus.Error:org.example.Denied: no" gives the code org.example.Denied and the message "no". A
// local error has no name and gets the code "Failed". The error stays the caller's to free.
LocalAuthenticationError otherFailure(GError* error) {
  std::string name = remoteErrorName(error);
  g_dbus_error_strip_remote_error(error);
  return LocalAuthenticationError(name.empty() ? "Failed" : name, error->message);
}

// Whether the authority lists the action; none when the authority cannot be reached.
Task<std::optional<bool>> actionRegistered(GDBusConnection* bus, const std::string& actionId) {
  CallOutcome outcome = co_await callAuthority(bus, "EnumerateActions", g_variant_new("(s)", ""),
                                               "(a(ssssssuuua{ss}))", kQueryTimeoutMs);
  if (outcome.error) {
    if (meansNoAuthority(outcome.error.get())) co_return std::nullopt;
    throw otherFailure(outcome.error.get());
  }
  GVariantIter* actions = nullptr;
  g_variant_get(outcome.reply.get(), "(a(ssssssuuua{ss}))", &actions);
  bool found = false;
  GVariant* action = nullptr;
  // `found` is tested first, so that no further action is fetched, and left without its unref,
  // once the id has matched.
  while (!found && (action = g_variant_iter_next_value(actions)) != nullptr) {
    const gchar* id = nullptr;
    // Borrows the text from the action, so the comparison must come before the unref.
    g_variant_get_child(action, 0, "&s", &id);
    found = actionId == id;
    g_variant_unref(action);
  }
  g_variant_iter_free(actions);
  co_return found;
}

// The subject of the check: this process, named by its connection to the system bus.
GVariant* thisProcessSubject(GDBusConnection* bus) {
  GVariantBuilder subjectDetails;
  g_variant_builder_init(&subjectDetails, G_VARIANT_TYPE("a{sv}"));
  // The unique name, such as :1.42, is given to this connection by the bus, so polkit can find the
  // process behind it.
  g_variant_builder_add(&subjectDetails, "{sv}", "name",
                        g_variant_new_string(g_dbus_connection_get_unique_name(bus)));
  // Consumes the builder and returns a floating variant, which the g_variant_new in authenticate
  // takes over.
  return g_variant_new("(sa{sv})", "system-bus-name", &subjectDetails);
}

}  // namespace

PolkitLocalAuthentication::PolkitLocalAuthentication()
    : actionId_(std::string(BRIMLODE_APP_ID) + ".unlock") {}

PolkitLocalAuthentication::~PolkitLocalAuthentication() {
  if (bus_ != nullptr) g_object_unref(bus_);
}

// The pointer returned is borrowed: the reference stays with bus_ until it is replaced or the
// object is destroyed.
Task<GDBusConnection*> PolkitLocalAuthentication::systemBus() {
  if (bus_ != nullptr && !g_dbus_connection_is_closed(bus_)) co_return bus_;
  std::optional<BusPtr> bus = co_await connectSystemBus();
  if (!bus) co_return nullptr;
  // bus_ is looked at again after the wait: it may hold the closed connection or one that another
  // call stored meanwhile, and that reference must be given up before the pointer is overwritten.
  if (bus_ != nullptr) g_object_unref(bus_);
  bus_ = bus->release();
  co_return bus_;
}

Task<bool> PolkitLocalAuthentication::authenticate(std::string /*reason*/) {
  GDBusConnection* connection = co_await systemBus();
  if (connection == nullptr) throw notAvailable("no system bus");

  GVariantBuilder noDetails;
  g_variant_builder_init(&noDetails, G_VARIANT_TYPE("a{ss}"));
  // The @ takes the finished subject as it is, while a{ss} consumes the builder. Nothing is left
  // to free, since the D-Bus call takes over the floating result.
  GVariant* parameters = g_variant_new("(@(sa{sv})sa{ss}us)", thisProcessSubject(connection),
                                       actionId_.c_str(), &noDetails, kAllowUserInteraction, "");
  CallOutcome outcome = co_await callAuthority(connection, "CheckAuthorization", parameters,
                                               "((bba{ss}))", kNoTimeout);
  if (outcome.error) {
    GError* error = outcome.error.get();
    if (meansNoAuthority(error)) throw notAvailable(error->message);
    std::string name = remoteErrorName(error);
    if (name == kCancelledError) co_return false;
    if (name == kFailedError) {
      // This error name alone does not say what went wrong, so the authority is asked whether it
      // knows the action. A no and a missing answer both end as NotAvailable; if the action is
      // known, the first error is thrown with its own name as the code.
      std::optional<bool> registered = co_await actionRegistered(connection, actionId_);
      if (registered != true) throw notAvailable("the action " + actionId_ + " is not installed");
    }
    throw otherFailure(error);
  }
  gboolean authorized = FALSE;
  gboolean challenge = FALSE;
  // The nullptr skips the details. For (authorized, challenge), (true, false) answers true,
  // (false, false) answers false and (false, true) throws NotAvailable.
  g_variant_get(outcome.reply.get(), "((bb@a{ss}))", &authorized, &challenge, nullptr);
  if (authorized) co_return true;
  // A challenge that user interaction did not answer means that no agent can ask the user.
  if (challenge) throw notAvailable("no authentication agent is running");
  co_return false;
}

// Only lists the actions, so no dialog appears. No bus and no authority count as unsupported, but
// another error from the authority is thrown.
Task<bool> PolkitLocalAuthentication::isDeviceSupported() {
  GDBusConnection* connection = co_await systemBus();
  if (connection == nullptr) co_return false;
  std::optional<bool> registered = co_await actionRegistered(connection, actionId_);
  co_return registered.value_or(false);
}

}  // namespace brimlode::platform
