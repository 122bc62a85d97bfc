/*
 * Tries the brightness sources in order and always returns one. A missing session bus is logged,
 * while a portal that does not answer leads to the toolkit's settings without a message.
 */
#include "shell/views/system_brightness.h"

#include <gio/gio.h>
#include <gtkmm/settings.h>

#include "platform/logger.h"
#include "shell/portal_brightness.h"
#include "shell/views/gtk_settings_brightness.h"

namespace brimlode::shell::views {

platform::Task<std::unique_ptr<PlatformBrightness>> systemBrightness(
    Glib::RefPtr<Gdk::Screen> screen) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus != nullptr) {
    auto portal = std::make_unique<PortalBrightness>(bus);
    // Releases the reference that g_bus_get_sync handed over.
    g_object_unref(bus);
    bool answered = co_await portal->start();
    if (answered) co_return portal;
  } else {
    // GLib sets the error whenever it returns no connection, so it can be read here.
    platform::Logger("ThemeSettings").info(std::string("No session bus: ") + error->message);
    g_error_free(error);
  }
  co_return std::make_unique<GtkSettingsBrightness>(Gtk::Settings::get_for_screen(screen));
}

}  // namespace brimlode::shell::views
