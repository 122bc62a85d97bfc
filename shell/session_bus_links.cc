/*
 * Lets a running instance take the links of later starts over the session bus. startWithLinks()
 * exports the method and asks for the bus name: the start that gets it listens, another withdraws
 * its export and may send its link to the owner. An incoming link goes from onMethodCall() to the
 * bus daemon, which names the sender's user, and from onCallerUser() to Native::deliver(), which
 * passes it to the listener or queues it. The bus callbacks hold the shared Native weakly, so one
 * that fires after the source has gone has nothing to deliver to.
 */
#include "shell/session_bus_links.h"

#include <unistd.h>

#include <deque>
#include <utility>

#include "platform/logger.h"

namespace brimlode::shell {

namespace {

constexpr char kBusDaemon[] = "org.freedesktop.DBus";
constexpr char kBusDaemonPath[] = "/org/freedesktop/DBus";
constexpr char kOpenMethod[] = "Open";
// A flag of the RequestName call, while the 4 of kAlreadyOwner below is one of its answers; the
// two are unrelated.
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;
constexpr guint32 kAlreadyOwner = 4;
constexpr size_t kMaxWaitingLinks = 16;
constexpr int kHandOverTimeoutMs = 10'000;

const platform::Logger& logger() {
  static const platform::Logger log("DeepLinks");
  return log;
}

std::string replaced(std::string text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
  return text;
}

// Frees the error as well, so the caller's pointer must not be used afterwards; a null error gives
// "unknown error".
std::string takeMessage(GError* error) {
  std::string message = error != nullptr ? error->message : "unknown error";
  g_clear_error(&error);
  return message;
}

}  // namespace

// A bus name may hold a hyphen, an object path and an interface name may not, so only the last two
// get underscores. "org.my-app.Tool" gives "org.my-app.Tool.Links", "/org/my_app/Tool/Links" and
// "org.my_app.Tool.Links".
LinkBusNames LinkBusNames::forApplication(const std::string& applicationId) {
  const std::string plain = replaced(applicationId, '-', '_');
  return {applicationId + ".Links", "/" + replaced(plain, '.', '/') + "/Links", plain + ".Links"};
}

// Kept apart from the source and shared, so that bus callbacks can hold weak pointers to it. `bus`
// is a reference of its own, released by the source's destructor; `registration` and
// `closedHandler` are 0 while there is nothing to undo.
struct SessionBusLinkSource::Native {
  GDBusConnection* bus = nullptr;
  LinkBusNames names;
  guint registration = 0;
  bool owner = false;
  gulong closedHandler = 0;
  std::function<void(const std::string&)> onLink;
  std::function<void(const std::string&)> onError;
  std::deque<std::string> waiting;

  void deliver(const std::string& link) {
    if (onLink) {
      onLink(link);
    } else if (waiting.size() < kMaxWaitingLinks) {
      waiting.push_back(link);
    } else {
      logger().warning("Deep link dropped: too many links before the program listens.");
    }
  }
  void fail(const std::string& error) {
    if (onError) onError(error);
  }
};

namespace {

using Native = SessionBusLinkSource::Native;
using WeakNative = std::weak_ptr<Native>;

// A link waiting for the bus daemon to say whose process sent it.
struct CallerCheck {
  WeakNative native;
  std::string link;
  GDBusMethodInvocation* invocation;
};

// Takes back the CallerCheck that onMethodCall() released into the call, so it is freed on each
// path. The invocation is answered exactly once, by the refusal or by the empty reply, since
// either answer consumes it.
void onCallerUser(GObject* bus, GAsyncResult* result, gpointer data) {
  std::unique_ptr<CallerCheck> check(static_cast<CallerCheck*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  guint32 user = 0;
  if (reply != nullptr) {
    g_variant_get(reply, "(u)", &user);
    g_variant_unref(reply);
  }
  // A failed question counts as a refusal: without the daemon's answer the sender's user is not
  // known.
  if (reply == nullptr || user != getuid()) {
    const std::string reason = reply == nullptr ? takeMessage(error) : "another user's process";
    logger().warning("Deep link refused: " + reason + ".");
    g_dbus_method_invocation_return_dbus_error(check->invocation,
                                               "org.freedesktop.DBus.Error.AccessDenied",
                                               "Links are taken from this user's processes only.");
    return;
  }
  g_dbus_method_invocation_return_value(check->invocation, nullptr);
  if (std::shared_ptr<Native> native = check->native.lock()) native->deliver(check->link);
}

void onMethodCall(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*,
                  const gchar*, GVariant* parameters, GDBusMethodInvocation* invocation,
                  gpointer data) {
  if (sender == nullptr) {
    g_dbus_method_invocation_return_dbus_error(
        invocation, "org.freedesktop.DBus.Error.AccessDenied", "The caller is unknown.");
    return;
  }
  const gchar* link = nullptr;
  g_variant_get(parameters, "(&s)", &link);
  // "&s" only borrows the text from `parameters`, so the check copies the link before this call
  // returns. The weak pointer is copied too, because its holder goes with the registration,
  // possibly before the daemon answers.
  auto* check = new CallerCheck{*static_cast<WeakNative*>(data), link, invocation};
  g_dbus_connection_call(bus, kBusDaemon, kBusDaemonPath, kBusDaemon, "GetConnectionUnixUser",
                         g_variant_new("(s)", sender), G_VARIANT_TYPE("(u)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, onCallerUser, check);
}

void onBusClosed(GDBusConnection*, gboolean, GError* error, gpointer data) {
  if (std::shared_ptr<Native> native = static_cast<WeakNative*>(data)->lock()) {
    native->fail(std::string("the session bus went away") +
                 (error != nullptr ? ": " + std::string(error->message) : ""));
  }
}

GDBusInterfaceInfo* linkInterface(const LinkBusNames& names) {
  const std::string xml = "<node><interface name='" + names.interfaceName + "'><method name='" +
                          kOpenMethod +
                          "'><arg type='s' name='link' direction='in'/></method></interface>"
                          "</node>";
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml.c_str(), nullptr);
  if (node == nullptr) return nullptr;
  // The node owns the interface, so a reference is taken before the node is released; the caller
  // has to drop it.
  GDBusInterfaceInfo* interface = g_dbus_interface_info_ref(node->interfaces[0]);
  g_dbus_node_info_unref(node);
  return interface;
}

// Exports the method; false when the bus refuses it.
bool exportMethod(const std::shared_ptr<Native>& native) {
  static const GDBusInterfaceVTable vtable = {onMethodCall, nullptr, nullptr, {}};
  GDBusInterfaceInfo* interface = linkInterface(native->names);
  if (interface == nullptr) return false;
  GError* error = nullptr;
  native->registration = g_dbus_connection_register_object(
      native->bus, native->names.objectPath.c_str(), interface, &vtable, new WeakNative(native),
      [](gpointer data) { delete static_cast<WeakNative*>(data); }, &error);
  g_dbus_interface_info_unref(interface);
  if (native->registration == 0) {
    logger().warning("The link method could not be exported: " + takeMessage(error));
    return false;
  }
  return true;
}

// The bus daemon's answer to our request for the name, without queueing behind its owner.
std::optional<guint32> requestName(GDBusConnection* bus, const std::string& name) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, kBusDaemon, kBusDaemonPath, kBusDaemon, "RequestName",
      g_variant_new("(su)", name.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  if (reply == nullptr) {
    logger().warning("The link bus name could not be requested: " + takeMessage(error));
    return std::nullopt;
  }
  guint32 answer = 0;
  g_variant_get(reply, "(u)", &answer);
  g_variant_unref(reply);
  return answer;
}

// Blocks until the owner has answered or 10 seconds have passed. The owner replies after its check
// of the caller, so a refusal comes back as an error and counts as a failed hand-over. No service
// is started for the name when its owner has just gone.
bool handOver(GDBusConnection* bus, const LinkBusNames& names, const std::string& link) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, names.busName.c_str(), names.objectPath.c_str(), names.interfaceName.c_str(),
      kOpenMethod, g_variant_new("(s)", link.c_str()), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
      kHandOverTimeoutMs, nullptr, &error);
  if (reply == nullptr) {
    logger().warning("The running instance did not take the link; this start runs on its own: " +
                     takeMessage(error));
    return false;
  }
  g_variant_unref(reply);
  return true;
}

}  // namespace

SessionBusLinkSource::SessionBusLinkSource(std::optional<std::string> initialLink,
                                           std::shared_ptr<Native> native)
    : initialLink_(std::move(initialLink)), native_(std::move(native)) {}

// Undoes what startWithLinks() set up, in whatever state it stopped, and drops the bus reference
// last, since the steps before need it. The name's release is sent without waiting for a reply.
SessionBusLinkSource::~SessionBusLinkSource() {
  if (native_->bus == nullptr) return;
  if (native_->closedHandler != 0)
    g_signal_handler_disconnect(native_->bus, native_->closedHandler);
  if (native_->registration != 0) {
    g_dbus_connection_unregister_object(native_->bus, native_->registration);
  }
  if (native_->owner) {
    g_dbus_connection_call(native_->bus, kBusDaemon, kBusDaemonPath, kBusDaemon, "ReleaseName",
                           g_variant_new("(s)", native_->names.busName.c_str()), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }
  g_object_unref(native_->bus);
}

platform::Task<std::optional<std::string>> SessionBusLinkSource::initialLink() {
  co_return initialLink_;
}

// Holds one pair of callbacks, so a later call replaces the earlier one. Ending the subscription
// empties both, and links then queue up again in deliver().
platform::Subscription SessionBusLinkSource::listen(
    std::function<void(const std::string& link)> onLink,
    std::function<void(const std::string& error)> onError) {
  native_->onLink = std::move(onLink);
  native_->onError = std::move(onError);
  // The link leaves the queue before the callback runs, so a callback that gets back here does not
  // meet it twice. An empty onLink leaves the links waiting.
  while (!native_->waiting.empty() && native_->onLink) {
    const std::string link = std::move(native_->waiting.front());
    native_->waiting.pop_front();
    native_->onLink(link);
  }
  return platform::Subscription([weak = WeakNative(native_)] {
    if (std::shared_ptr<Native> native = weak.lock()) {
      native->onLink = nullptr;
      native->onError = nullptr;
    }
  });
}

bool SessionBusLinkSource::ownsBusName() const { return native_->owner; }

LinkStart startWithLinks(GDBusConnection* bus, const std::string& applicationId,
                         std::optional<std::string> initialLink) {
  auto native = std::make_shared<Native>();
  native->names = LinkBusNames::forApplication(applicationId);
  // Moves the initial link into the source, so it may run only once, and only after the hand-over
  // has read the link.
  auto runsAlone = [&] {
    return LinkStart{false, std::make_unique<SessionBusLinkSource>(std::move(initialLink), native)};
  };
  if (bus == nullptr || !g_dbus_is_name(native->names.busName.c_str()) ||
      !g_variant_is_object_path(native->names.objectPath.c_str())) {
    return runsAlone();
  }
  native->bus = G_DBUS_CONNECTION(g_object_ref(bus));
  // Exported before the name is ours, so that no link sent right after finds nobody.
  if (!exportMethod(native)) return runsAlone();
  const std::optional<guint32> answer = requestName(bus, native->names.busName);
  if (answer == kPrimaryOwner || answer == kAlreadyOwner) {
    native->owner = true;
    native->closedHandler = g_signal_connect_data(
        bus, "closed", G_CALLBACK(onBusClosed), new WeakNative(native),
        [](gpointer data, GClosure*) { delete static_cast<WeakNative*>(data); }, GConnectFlags{});
    return runsAlone();
  }
  // Another process has the name or the request failed, so the export is withdrawn. The id goes
  // back to 0, or the destructor would unregister it a second time.
  g_dbus_connection_unregister_object(bus, native->registration);
  native->registration = 0;
  if (answer && initialLink && handOver(bus, native->names, *initialLink)) {
    return LinkStart{true, nullptr};
  }
  return runsAlone();
}

}  // namespace brimlode::shell
