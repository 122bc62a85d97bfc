/*
 * Keeps a cached brightness in step with the desktop's colour scheme over D-Bus. The constructor
 * subscribes to the portal's change signal and start() asks once for the present value, so a
 * change that falls between the two is still heard. Both answers end in apply(), which unpacks the
 * variant, stores the brightness and notifies the listeners only when it differs.
 */
#include "shell/portal_brightness.h"

#include <cstring>

#include "platform/async/unhandled_exception.h"
#include "platform/gio_async_call.h"
#include "platform/logger.h"

namespace brimlode::shell {

namespace {

constexpr char kPortalName[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kSettingsInterface[] = "org.freedesktop.portal.Settings";
constexpr char kAppearanceNamespace[] = "org.freedesktop.appearance";
constexpr char kColorSchemeKey[] = "color-scheme";
constexpr int kReadTimeoutMs = 3000;

// Read answers the value inside one more variant than SettingChanged carries it.
GVariant* unboxed(GVariant* value) {
  // Takes a reference of its own, so that the loop can release every layer alike and the caller
  // has one to release even when nothing was boxed. The value from Read passes the loop twice; the
  // one from the signal is already open and passes it not at all.
  GVariant* inner = g_variant_ref(value);
  while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
    GVariant* next = g_variant_get_variant(inner);
    g_variant_unref(inner);
    inner = next;
  }
  return inner;
}

}  // namespace

PortalBrightness::PortalBrightness(GDBusConnection* bus)
    : bus_(G_DBUS_CONNECTION(g_object_ref(bus))) {
  // The bus filters on the namespace as first argument. `this` is handed over as a bare pointer,
  // so the object must stay at its address until the destructor unsubscribes.
  subscription_ = g_dbus_connection_signal_subscribe(
      bus_, kPortalName, kSettingsInterface, "SettingChanged", kPortalPath, kAppearanceNamespace,
      G_DBUS_SIGNAL_FLAGS_NONE, &PortalBrightness::settingChanged, this, nullptr);
}

PortalBrightness::~PortalBrightness() {
  // The subscription id belongs to this connection, so it is given back before the reference is
  // dropped.
  g_dbus_connection_signal_unsubscribe(bus_, subscription_);
  g_object_unref(bus_);
}

platform::Task<bool> PortalBrightness::start() {
  platform::GioAsyncCall call([this](GAsyncReadyCallback callback, gpointer data) {
    g_dbus_connection_call(bus_, kPortalName, kPortalPath, kSettingsInterface, "Read",
                           g_variant_new("(ss)", kAppearanceNamespace, kColorSchemeKey),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, kReadTimeoutMs, nullptr,
                           callback, data);
  });
  GAsyncResult* result = co_await call;
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(bus_, result, &error);
  // Null covers a call error, a timeout and a reply of another type than "(v)". brightness_ stays
  // as it was, and the subscription goes on.
  if (reply == nullptr) {
    platform::Logger("ThemeSettings")
        .info(std::string("No desktop portal colour scheme: ") + error->message);
    g_error_free(error);
    co_return false;
  }
  GVariant* value = g_variant_get_child_value(reply, 0);
  apply(value);
  g_variant_unref(value);
  g_variant_unref(reply);
  co_return true;
}

void PortalBrightness::settingChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                      const gchar*, GVariant* parameters, gpointer self) {
  // No exception may pass through GLib's C frames, and the listeners called by apply() may throw.
  try {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
    const gchar* space = nullptr;
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    // "&s" borrows the strings from `parameters`, so they are not freed; "v" gives a new reference
    // to the opened value.
    g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
    // The subscription does not filter on the key, so other settings of the namespace arrive here
    // too.
    if (std::strcmp(space, kAppearanceNamespace) == 0 && std::strcmp(key, kColorSchemeKey) == 0) {
      static_cast<PortalBrightness*>(self)->apply(value);
    }
    g_variant_unref(value);
  } catch (...) {
    platform::reportUnhandledException(std::current_exception());
  }
}

void PortalBrightness::apply(GVariant* value) {
  GVariant* scheme = unboxed(value);
  std::optional<Brightness> brightness;
  // Another type or an unknown number leaves the brightness empty, just as 0 does.
  if (g_variant_is_of_type(scheme, G_VARIANT_TYPE_UINT32)) {
    switch (g_variant_get_uint32(scheme)) {
      case 1:
        brightness = Brightness::dark;
        break;
      case 2:
        brightness = Brightness::light;
        break;
      default:
        break;
    }
  }
  g_variant_unref(scheme);
  if (brightness == brightness_) return;
  // Stored before notifying, so that a listener calling brightness() reads the new value.
  brightness_ = brightness;
  listeners_.notify();
}

}  // namespace brimlode::shell
