/*
 * Shows the tray icon in two forms: a StatusNotifierItem object on the session bus, and a
 * GtkStatusIcon that is made visible only while no StatusNotifierWatcher is on the bus. The
 * constructor creates both and starts to follow the watcher's name; the bus item is registered
 * with the watcher once there is also a first icon. setMenu() builds its entries twice, as a D-Bus
 * menu and as a GTK popup menu. Clicks from either form reach the one listener through
 * Native::emit(), and release() takes everything down, whether destroy() or the destructor comes
 * first.
 */
#include "platform/tray/system_tray.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "platform/logger.h"

namespace brimlode::platform {

namespace {

constexpr char kItemPath[] = "/StatusNotifierItem";
// Used twice, for the menu server and as the item's "Menu" property; a host finds the menu only
// while both agree.
constexpr char kMenuPath[] = "/MenuBar";
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";

// GDBus checks incoming calls and property reads against this text, so a property needs an entry
// here and a branch in Native::property(), with the same type in both.
constexpr char kIntrospection[] = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

const Logger& logger() {
  static const Logger log("SystemTray");
  return log;
}

// The pixels as the item's hosts want them: ARGB32 in network byte order, row by row.
GVariant* pixmapOf(GdkPixbuf* pixbuf) {
  // Always yields a new pixbuf with four bytes a pixel, which the loop below relies on; an image
  // that already has alpha keeps it.
  GdkPixbuf* rgba = gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
  const int width = gdk_pixbuf_get_width(rgba);
  const int height = gdk_pixbuf_get_height(rgba);
  const int stride = gdk_pixbuf_get_rowstride(rgba);
  const guchar* pixels = gdk_pixbuf_read_pixels(rgba);
  std::string argb;
  argb.reserve(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // Rows are found by the stride, as a row may be padded beyond width * 4 bytes.
    const guchar* row = pixels + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      const guchar* p = row + x * 4;
      // GdkPixbuf stores R, G, B, A; the alpha byte moves to the front. An opaque pixel 10, 20,
      // 30, 255 becomes 255, 10, 20, 30, and a 22 x 22 icon takes 1936 bytes.
      argb += static_cast<char>(p[3]);
      argb += static_cast<char>(p[0]);
      argb += static_cast<char>(p[1]);
      argb += static_cast<char>(p[2]);
    }
  }
  g_object_unref(rgba);
  GVariant* bytes =
      g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), sizeof(guchar));
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  g_variant_builder_add(&builder, "(ii@ay)", width, height, bytes);
  // The result is a floating reference, which the caller has to sink to keep.
  return g_variant_builder_end(&builder);
}

// Asked once at start-up, so that the program knows its tray host before it decides whether the
// window may start hidden; the name watch follows every later change.
bool watcherOwnedNow(GDBusConnection* bus) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", kWatcherName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000,
      nullptr, nullptr);
  // An error or no answer within 1000 ms counts as no watcher; the name watch corrects this later
  // if one is there.
  if (reply == nullptr) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

}  // namespace

// The state behind SystemTray. GLib callbacks get its plain address as user data, so it must stay
// at one place in memory, and release() must run before it is freed.
struct SystemTray::Native {
  std::string applicationId;
  std::string title;
  std::string busName;
  std::string iconName;
  std::string toolTip;
  GVariant* pixmap = nullptr;  // owned, a(iiay)
  std::vector<TrayMenuEntry> entries;
  std::function<void(TrayClick, int64_t)> listener;

  GDBusConnection* bus = nullptr;
  GDBusNodeInfo* introspection = nullptr;
  guint registration = 0;
  guint ownership = 0;
  guint watch = 0;
  bool watcherPresent = false;
  bool registeredWithWatcher = false;  // with the watcher now on the bus
  DbusmenuServer* menuServer = nullptr;
  GtkStatusIcon* statusIcon = nullptr;
  GtkWidget* popupMenu = nullptr;
  bool destroyed = false;

  // Clicks that belong to no menu entry carry the item id 0.
  void emit(TrayClick click, int64_t itemId = 0) {
    if (listener) listener(click, itemId);
  }

  // Sends no arguments, so it suits the signals declared without any, not NewStatus. Without an
  // exported object it does nothing, which lets the setters call it unconditionally.
  void emitSignal(const char* name) {
    if (bus == nullptr || registration == 0) return;
    g_dbus_connection_emit_signal(bus, nullptr, kItemPath, kItemInterface, name, nullptr, nullptr);
  }

  void registerWithWatcher() {
    if (registeredWithWatcher) return;
    // Set when the call goes out, not when the answer comes, so that setIcon() and the name watch
    // cannot both register the item. It stays set even if the call fails, until the watcher leaves
    // the bus.
    registeredWithWatcher = true;
    g_dbus_connection_call(bus, kWatcherName, kWatcherPath, kWatcherName,
                           "RegisterStatusNotifierItem", g_variant_new("(s)", busName.c_str()),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &onRegistered, nullptr);
  }

  // Gets no pointer to the Native object: the call is not cancelled by release(), and its answer
  // may arrive when the object is gone.
  static void onRegistered(GObject* source, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply != nullptr) {
      g_variant_unref(reply);
    } else {
      logger().warning(std::string("Registering the tray item failed: ") + error->message);
      g_error_free(error);
    }
  }

  // Keeps the user from seeing two icons: the GTK one gives way while a watcher is present and
  // returns when it vanishes.
  void showStatusIconUnlessWatched() {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (statusIcon != nullptr) gtk_status_icon_set_visible(statusIcon, !watcherPresent);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }

  // GDBus takes over the returned reference. New values are floating and can be handed out as they
  // are; null stands for an unknown name.
  GVariant* property(const char* name) const {
    const std::string key = name;
    if (key == "Category") return g_variant_new_string("ApplicationStatus");
    if (key == "Id") return g_variant_new_string(applicationId.c_str());
    if (key == "Title") return g_variant_new_string(title.c_str());
    if (key == "Status") return g_variant_new_string("Active");
    if (key == "IconName") return g_variant_new_string(iconName.c_str());
    if (key == "IconPixmap") {
      // The stored pixmap gets an extra reference for the reply, because GDBus drops one after
      // sending; without it the second read would touch freed memory. Before the first icon an
      // empty array of the declared type is returned.
      return pixmap != nullptr ? g_variant_ref(pixmap)
                               : g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
    }
    if (key == "ToolTip") {
      // The four fields are icon name, icon pixels, title and description; the text goes into the
      // title, and the others stay empty.
      return g_variant_new("(s@a(iiay)ss)", "",
                           g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0),
                           toolTip.c_str(), "");
    }
    if (key == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (key == "Menu") return g_variant_new_object_path(kMenuPath);
    return nullptr;
  }

  static void onMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                       const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                       gpointer data) {
    auto* self = static_cast<Native*>(data);
    // Every declared method has no result, so one empty reply serves them all. It is given before
    // the listener runs, so that the host does not wait for what the listener does.
    // SecondaryActivate and Scroll are answered and otherwise ignored.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    const std::string name = method;
    if (name == "Activate") self->emit(TrayClick::primary);
    if (name == "ContextMenu") self->emit(TrayClick::secondary);
  }

  static GVariant* onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* name, GError** error, gpointer data) {
    GVariant* value = static_cast<Native*>(data)->property(name);
    // GDBus requires an error to be set whenever the getter returns null.
    if (value == nullptr) {
      g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", name);
    }
    return value;
  }

  // GLib also reports a watcher that was there when the watch began, so this runs after start-up
  // even if watcherOwnedNow() has already found it. If setIcon() registered the item in between,
  // registerWithWatcher() returns at once.
  static void onWatcherAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
    auto* self = static_cast<Native*>(data);
    self->watcherPresent = true;
    // A host reads the properties once on registration: the item waits for its icon.
    if (self->pixmap != nullptr) self->registerWithWatcher();
    self->showStatusIconUnlessWatched();
  }

  static void onWatcherVanished(GDBusConnection*, const gchar*, gpointer data) {
    auto* self = static_cast<Native*>(data);
    self->watcherPresent = false;
    // A watcher that comes back knows nothing of earlier items, so the next appearance has to
    // register again.
    self->registeredWithWatcher = false;
    self->showStatusIconUnlessWatched();
  }

  static void onMenuItemActivated(DbusmenuMenuitem* item, guint, gpointer data) {
    static_cast<Native*>(data)->emit(TrayClick::menuItem, dbusmenu_menuitem_get_id(item));
  }

  static void onStatusIconActivated(GtkStatusIcon*, gpointer data) {
    static_cast<Native*>(data)->emit(TrayClick::primary);
  }

  static void onStatusIconPopUp(GtkStatusIcon*, guint, guint, gpointer data) {
    static_cast<Native*>(data)->emit(TrayClick::secondary);
  }

  // Each early return leaves the later members null or 0, which the other methods and release()
  // check for; the program then goes on with the GTK icon alone.
  void exportItem() {
    GError* error = nullptr;
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
      logger().warning(std::string("No session bus for the tray item: ") + error->message);
      g_error_free(error);
      return;
    }
    introspection = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {&onMethod, &onGetProperty, nullptr, {}};
    registration = g_dbus_connection_register_object(bus, kItemPath, introspection->interfaces[0],
                                                     &vtable, this, nullptr, &error);
    if (registration == 0) {
      logger().warning(std::string("Exporting the tray item failed: ") + error->message);
      g_error_free(error);
      return;
    }
    // The process id keeps the name unique on the bus: process 4242 owns
    // "org.kde.StatusNotifierItem-4242-1". The object is exported before the name is requested, so
    // whoever sees the name can already read the item.
    busName = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
    ownership = g_bus_own_name_on_connection(bus, busName.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                             nullptr, nullptr, nullptr, nullptr);
    menuServer = dbusmenu_server_new(kMenuPath);
    // The watch reports only through the main loop, while host() must give a usable answer as soon
    // as the constructor returns.
    watcherPresent = watcherOwnedNow(bus);
    watch = g_bus_watch_name_on_connection(bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                           &onWatcherAppeared, &onWatcherVanished, this, nullptr);
  }

  void createStatusIcon() {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    statusIcon = gtk_status_icon_new();
    gtk_status_icon_set_title(statusIcon, title.c_str());
    // Hidden at first, since there is no picture and the watcher is not yet known; the watch's
    // first report or setIcon() decides.
    gtk_status_icon_set_visible(statusIcon, FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_signal_connect(statusIcon, "activate", G_CALLBACK(&onStatusIconActivated), this);
    g_signal_connect(statusIcon, "popup-menu", G_CALLBACK(&onStatusIconPopUp), this);
  }

  // Builds both menus from the entries in one pass, so their order and ids match. The whole set is
  // rebuilt on each change; nothing is patched in place.
  void buildMenus() {
    DbusmenuMenuitem* root = dbusmenu_menuitem_new();
    if (popupMenu != nullptr) gtk_widget_destroy(popupMenu);
    popupMenu = gtk_menu_new();
    g_object_ref_sink(popupMenu);
    for (const TrayMenuEntry& entry : entries) {
      // Both menus carry the id as a 32-bit int, so an entry's id must fit that range to reach the
      // listener unchanged.
      DbusmenuMenuitem* item = dbusmenu_menuitem_new_with_id(static_cast<gint>(entry.id));
      GtkWidget* widget = nullptr;
      if (entry.separator) {
        dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TYPE, "separator");
        widget = gtk_separator_menu_item_new();
      } else {
        dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, entry.label.c_str());
        g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                         G_CALLBACK(&onMenuItemActivated), this);
        widget = gtk_menu_item_new_with_label(entry.label.c_str());
        g_object_set_data(G_OBJECT(widget), "tray-item-id", GINT_TO_POINTER(entry.id));
        // The unary plus turns the lambda into a plain function pointer, which G_CALLBACK can
        // cast. The id travels as data on the widget, since a GTK menu item has none of its own.
        g_signal_connect(widget, "activate", G_CALLBACK(+[](GtkMenuItem* menuItem, gpointer data) {
                           static_cast<Native*>(data)->emit(
                               TrayClick::menuItem, GPOINTER_TO_INT(g_object_get_data(
                                                        G_OBJECT(menuItem), "tray-item-id")));
                         }),
                         this);
      }
      dbusmenu_menuitem_child_append(root, item);
      // The parent holds its own reference to the child, so the one from creation is given back;
      // the same goes for the root and the menu server below.
      g_object_unref(item);
      gtk_menu_shell_append(GTK_MENU_SHELL(popupMenu), widget);
    }
    gtk_widget_show_all(popupMenu);
    if (menuServer != nullptr) dbusmenu_server_set_root(menuServer, root);
    g_object_unref(root);
  }

  // Runs its body once; destroy() followed by the destructor is therefore fine. Each handle is
  // cleared after it is given up, so that the null checks elsewhere still hold.
  void release() {
    if (destroyed) return;
    destroyed = true;
    // Cleared before anything is taken down, so no click reaches the program from here on.
    listener = nullptr;
    // The watch ends before the status icon and the bus connection go, because its callbacks use
    // both.
    if (watch != 0) g_bus_unwatch_name(watch);
    if (ownership != 0) g_bus_unown_name(ownership);
    if (registration != 0) g_dbus_connection_unregister_object(bus, registration);
    watch = ownership = registration = 0;
    if (menuServer != nullptr) g_object_unref(menuServer);
    menuServer = nullptr;
    if (statusIcon != nullptr) {
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      gtk_status_icon_set_visible(statusIcon, FALSE);
      G_GNUC_END_IGNORE_DEPRECATIONS
      g_object_unref(statusIcon);
      statusIcon = nullptr;
    }
    if (popupMenu != nullptr) {
      gtk_widget_destroy(popupMenu);
      g_object_unref(popupMenu);
      popupMenu = nullptr;
    }
    if (introspection != nullptr) g_dbus_node_info_unref(introspection);
    introspection = nullptr;
    if (pixmap != nullptr) g_variant_unref(pixmap);
    pixmap = nullptr;
    if (bus != nullptr) {
      // Blocks until messages still queued, such as a last signal, have been written out.
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    bus = nullptr;
  }
};

SystemTray::SystemTray(std::string applicationId, std::string title)
    : native_(std::make_unique<Native>()) {
  native_->applicationId = std::move(applicationId);
  native_->title = std::move(title);
  // The title must be set before this call, which reads it. The GTK icon comes first so that it
  // exists even when exportItem() gives up for lack of a session bus.
  native_->createStatusIcon();
  native_->exportItem();
}

SystemTray::~SystemTray() { native_->release(); }

void SystemTray::setIcon(const std::string& iconName, const std::string& pixmapFile) {
  if (native_->destroyed) return;
  GError* error = nullptr;
  // The file is read before any state changes, so a failure throws and leaves the previous icon in
  // place.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(pixmapFile.c_str(), &error);
  if (pixbuf == nullptr) {
    std::string message = std::string("The tray icon cannot be read: ") + error->message;
    g_error_free(error);
    throw std::runtime_error(message);
  }
  const bool firstIcon = native_->pixmap == nullptr;
  if (native_->pixmap != nullptr) g_variant_unref(native_->pixmap);
  // Sinking turns the floating result into the owned reference that the next setIcon() or
  // release() drops.
  native_->pixmap = g_variant_ref_sink(pixmapOf(pixbuf));
  native_->iconName = iconName;
  // Registers only now, with pixels and name stored, because the host may read them right away. If
  // the watcher appears later, onWatcherAppeared() does it instead.
  if (firstIcon && native_->watcherPresent) native_->registerWithWatcher();
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (native_->statusIcon != nullptr) gtk_status_icon_set_from_pixbuf(native_->statusIcon, pixbuf);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_object_unref(pixbuf);
  native_->showStatusIconUnlessWatched();
  // A host that is already registered has read the old icon and fetches the new one on this
  // signal.
  native_->emitSignal("NewIcon");
}

void SystemTray::setToolTip(const std::string& text) {
  if (native_->destroyed) return;
  native_->toolTip = text;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (native_->statusIcon != nullptr) {
    gtk_status_icon_set_tooltip_text(native_->statusIcon, text.c_str());
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  native_->emitSignal("NewToolTip");
}

void SystemTray::setMenu(const std::vector<TrayMenuEntry>& entries) {
  if (native_->destroyed) return;
  native_->entries = entries;
  native_->buildMenus();
}

void SystemTray::setListener(std::function<void(TrayClick, int64_t)> listener) {
  native_->listener = std::move(listener);
}

void SystemTray::popUpMenu() {
  // Null before the first setMenu() and again after release(), so no check of the destroyed flag
  // is needed.
  if (native_->popupMenu == nullptr) return;
  gtk_menu_popup_at_pointer(GTK_MENU(native_->popupMenu), nullptr);
}

void SystemTray::destroy() { native_->release(); }

TrayHost SystemTray::host() const {
  // Checked first because release() leaves watcherPresent as it was.
  if (native_->destroyed) return TrayHost::none;
  if (native_->watcherPresent) return TrayHost::statusNotifier;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  const bool embedded =
      native_->statusIcon != nullptr && gtk_status_icon_is_embedded(native_->statusIcon);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return embedded ? TrayHost::xembed : TrayHost::none;
}

}  // namespace brimlode::platform
