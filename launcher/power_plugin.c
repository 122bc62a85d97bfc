/*
 * Delays system sleep through logind until the application has answered a "suspend" call.
 * Registration starts an asynchronous bus connection; once that is there, a subscription listens
 * for PrepareForSleep and a name watch follows logind's owner. An appearing owner or a resume
 * requests an inhibitor, whose file descriptor arrives in a later reply and is closed to let the
 * sleep go on. The callbacks share one PowerPlugin, whose fields decide whether a new inhibitor
 * may be requested.
 */
#include "launcher/power_plugin.h"

#include <gio/gunixfdlist.h>
#include <unistd.h>

static const char kLogindName[] = "org.freedesktop.login1";
static const char kLogindPath[] = "/org/freedesktop/login1";
static const char kLogindManager[] = "org.freedesktop.login1.Manager";

typedef struct {
  UeMethodChannel* channel;
  GDBusConnection* bus;
  // The unique bus name that owns org.freedesktop.login1 now, or NULL.
  gchar* logind_owner;
  // The descriptor received from logind, or -1 for none. Since 0 is a valid descriptor,
  // registration must write -1 over the zeroed struct.
  int inhibitor_fd;
  // TRUE from sending Inhibit until its reply, so that two triggers close together send one
  // request.
  gboolean inhibit_pending;
  // Between PrepareForSleep(true) and PrepareForSleep(false).
  gboolean sleeping;
} PowerPlugin;

// Closing the descriptor is what ends the delay for logind. The reset to -1 makes a second call
// harmless and lets take_inhibitor ask again.
static void release_inhibitor(PowerPlugin* self) {
  if (self->inhibitor_fd < 0) return;
  close(self->inhibitor_fd);
  self->inhibitor_fd = -1;
}

static void on_inhibit_reply(GObject* source, GAsyncResult* result, gpointer plugin) {
  PowerPlugin* self = plugin;
  // Cleared before the early return below, since a failed request would otherwise block every
  // later one.
  self->inhibit_pending = FALSE;
  GUnixFDList* fds = NULL;
  GError* error = NULL;
  GVariant* reply = g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source), &fds,
                                                                    result, &error);
  if (reply == NULL) {
    g_warning("PowerPlugin: logind refused the sleep inhibitor: %s", error->message);
    g_error_free(error);
    return;
  }
  gint32 index = -1;
  g_variant_get(reply, "(h)", &index);
  // The "h" value is an index into the list that came with the reply, not a descriptor.
  // g_unix_fd_list_get returns a duplicate owned by the plug-in, which stays open after the list
  // is released.
  int fd = fds != NULL ? g_unix_fd_list_get(fds, index, &error) : -1;
  if (fd < 0) {
    g_warning("PowerPlugin: logind sent no inhibitor: %s", error != NULL ? error->message : "");
    g_clear_error(&error);
  } else {
    release_inhibitor(self);
    self->inhibitor_fd = fd;
  }
  g_clear_object(&fds);
  g_variant_unref(reply);
}

static void take_inhibitor(PowerPlugin* self) {
  if (self->inhibitor_fd >= 0 || self->inhibit_pending || self->logind_owner == NULL) return;
  self->inhibit_pending = TRUE;
  g_dbus_connection_call_with_unix_fd_list(
      self->bus, kLogindName, kLogindPath, kLogindManager, "Inhibit",
      g_variant_new("(ssss)", "sleep", "Brimlode", "Lock the vaults before the system sleeps",
                    "delay"),
      G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE, -1, NULL, NULL, on_inhibit_reply, self);
}

static void on_suspend_answered(UeMethodChannel* channel, const UeMethodResponse* response,
                                gpointer plugin) {
  (void)channel, (void)response;
  PowerPlugin* self = plugin;
  // The response is not looked at, so an error answer ends the delay just as a success does.
  release_inhibitor(self);
  // An answer that comes only after the resume must not leave the next sleep without an inhibitor.
  if (!self->sleeping) take_inhibitor(self);
}

static void on_prepare_for_sleep(GDBusConnection* bus, const gchar* sender, const gchar* path,
                                 const gchar* interface, const gchar* signal, GVariant* parameters,
                                 gpointer plugin) {
  (void)bus, (void)path, (void)interface, (void)signal;
  PowerPlugin* self = plugin;
  // Anyone on the bus can send this signal; only logind's may lock the vaults.
  if (self->logind_owner == NULL || g_strcmp0(sender, self->logind_owner) != 0) return;
  // g_variant_get needs a value that matches its format, so a signal with other parameters is
  // dropped first.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
  gboolean going_to_sleep = FALSE;
  g_variant_get(parameters, "(b)", &going_to_sleep);
  self->sleeping = going_to_sleep;
  if (going_to_sleep) {
    ue_method_channel_invoke_method(self->channel, "suspend", NULL, on_suspend_answered, self);
  } else {
    take_inhibitor(self);
  }
}

static void on_logind_appeared(GDBusConnection* bus, const gchar* name, const gchar* owner,
                               gpointer plugin) {
  (void)bus, (void)name;
  PowerPlugin* self = plugin;
  g_free(self->logind_owner);
  // Signals carry the sender's unique name, so this copy, not the well-known name, is what
  // on_prepare_for_sleep compares.
  self->logind_owner = g_strdup(owner);
  take_inhibitor(self);
}

static void on_logind_vanished(GDBusConnection* bus, const gchar* name, gpointer plugin) {
  (void)bus, (void)name;
  PowerPlugin* self = plugin;
  g_clear_pointer(&self->logind_owner, g_free);
  release_inhibitor(self);
}

static void on_bus(GObject* source, GAsyncResult* result, gpointer plugin) {
  (void)source;
  PowerPlugin* self = plugin;
  GError* error = NULL;
  self->bus = g_bus_get_finish(result, &error);
  if (self->bus == NULL) {
    g_warning("PowerPlugin: no system bus, suspend is not reported: %s", error->message);
    g_error_free(error);
    return;
  }
  g_dbus_connection_signal_subscribe(self->bus, NULL, kLogindManager, "PrepareForSleep",
                                     kLogindPath, NULL, G_DBUS_SIGNAL_FLAGS_NONE,
                                     on_prepare_for_sleep, self, NULL);
  // The watch also reports the present state, so a logind that is already running leads to the
  // first inhibitor without any change of owner.
  g_bus_watch_name_on_connection(self->bus, kLogindName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                 on_logind_appeared, on_logind_vanished, self, NULL);
}

// The plug-in lives for the whole process: suspend matters until the very end.
void power_plugin_register_with_registrar(UePluginRegistrar* registrar) {
  (void)registrar;
  PowerPlugin* self = g_new0(PowerPlugin, 1);
  self->channel = ue_method_channel_new(POWER_CHANNEL);
  self->inhibitor_fd = -1;
  g_bus_get(G_BUS_TYPE_SYSTEM, NULL, on_bus, self);
}
