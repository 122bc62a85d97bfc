/*
 * Lets the application drive its GTK window through method calls and hear about close requests.
 * handle_call passes a call to kMethods, whose handlers work on the window stored in the
 * WindowManagerPlugin, while signal handlers keep the stored window state and first-frame flag
 * current. Before the first frame, show, hide and focus only leave a wish for that frame to carry
 * out; afterwards they act on the window directly. Registration needs a view that already sits
 * inside a window, and a weak reference on that window frees the plug-in.
 */
#include "launcher/window_manager_plugin.h"

#include "launcher/method_table.h"

typedef struct {
  UeView* view;
  GtkWindow* window;
  UeMethodChannel* channel;
  // Flags from the latest window-state-event, zero before the first one. is_full_screen and
  // is_minimized read them, so their answers follow a request only once GDK has reported the
  // change.
  GdkWindowState state;
  // Switches show, hide and focus from deferred to direct action; set by on_first_frame and never
  // reset.
  gboolean first_frame_shown;
  // Focus asked for before the first frame is given at it.
  gboolean early_focus;
  // Looked at on each delete-event; while it is FALSE, GTK's default handling goes on and destroys
  // the window.
  gboolean prevent_close;
} WindowManagerPlugin;

// Gives NULL both for a window without a title bar widget and for one of another type, so callers
// check before use.
static GtkHeaderBar* header_bar_of(WindowManagerPlugin* self) {
  GtkWidget* titlebar = gtk_window_get_titlebar(self->window);
  return GTK_IS_HEADER_BAR(titlebar) ? GTK_HEADER_BAR(titlebar) : NULL;
}

static GVariant* boolean_result(gboolean value) { return g_variant_new("(b)", value); }

// Use it only for methods listed with "(b)" in kMethods, because g_variant_get needs a tuple that
// matches its format.
static gboolean boolean_arg(GVariant* args) {
  gboolean value = FALSE;
  g_variant_get(args, "(b)", &value);
  return value;
}

// Does no work, since registration has already found the window and connected the signals.
static GVariant* ensure_initialized(gpointer plugin, GVariant* args, GError** error) {
  (void)plugin, (void)args, (void)error;
  return NULL;
}

// The window exists and is realized once the plug-in is registered; the first frame is not
// waited for, since the application sets the window up before it runs its UI.
static GVariant* wait_until_ready_to_show(gpointer plugin, GVariant* args, GError** error) {
  (void)plugin, (void)args, (void)error;
  return NULL;
}

static GVariant* set_title_bar_style(gpointer plugin, GVariant* args, GError** error) {
  WindowManagerPlugin* self = plugin;
  const gchar* style = NULL;
  gboolean buttons_visible = TRUE;
  // The "&s" borrows the text from args, so style is not freed and must not be kept after the
  // call.
  g_variant_get(args, "(&sb)", &style, &buttons_visible);
  // Checked before the window is touched, so an unknown style leaves its look unchanged.
  if (g_strcmp0(style, "normal") != 0 && g_strcmp0(style, "hidden") != 0) {
    g_set_error(error, PLUGIN_METHOD_ERROR, 0, "unknown title bar style %s", style);
    return NULL;
  }
  gboolean normal = g_strcmp0(style, "normal") == 0;
  gtk_window_set_decorated(self->window, normal);
  GtkHeaderBar* header_bar = header_bar_of(self);
  // The button setting takes effect only with a header bar: ("normal", FALSE) shows the bar
  // without its close button, while ("hidden", TRUE) hides the bar and its buttons with it.
  if (header_bar != NULL) {
    gtk_widget_set_visible(GTK_WIDGET(header_bar), normal);
    gtk_header_bar_set_show_close_button(header_bar, buttons_visible);
  }
  return NULL;
}

static GVariant* is_full_screen(gpointer plugin, GVariant* args, GError** error) {
  (void)args, (void)error;
  return boolean_result((((WindowManagerPlugin*)plugin)->state & GDK_WINDOW_STATE_FULLSCREEN) != 0);
}

static GVariant* set_full_screen(gpointer plugin, GVariant* args, GError** error) {
  (void)error;
  WindowManagerPlugin* self = plugin;
  if (boolean_arg(args)) {
    // This is only a request to the window manager, so the window may not be full screen yet when
    // the call returns.
    gtk_window_fullscreen(self->window);
  } else {
    gtk_window_unfullscreen(self->window);
  }
  return NULL;
}

static GVariant* is_maximized(gpointer plugin, GVariant* args, GError** error) {
  (void)args, (void)error;
  return boolean_result(gtk_window_is_maximized(((WindowManagerPlugin*)plugin)->window));
}

static GVariant* unmaximize(gpointer plugin, GVariant* args, GError** error) {
  (void)args, (void)error;
  gtk_window_unmaximize(((WindowManagerPlugin*)plugin)->window);
  return NULL;
}

static GVariant* is_minimized(gpointer plugin, GVariant* args, GError** error) {
  (void)args, (void)error;
  return boolean_result((((WindowManagerPlugin*)plugin)->state & GDK_WINDOW_STATE_ICONIFIED) != 0);
}

static GVariant* restore(gpointer plugin, GVariant* args, GError** error) {
  (void)args, (void)error;
  gtk_window_deiconify(((WindowManagerPlugin*)plugin)->window);
  return NULL;
}

static GVariant* set_size(gpointer plugin, GVariant* args, GError** error) {
  gint width = 0, height = 0;
  g_variant_get(args, "(ii)", &width, &height);
  // gtk_window_resize accepts only positive sizes, so (800, 0) yields an error and no resize.
  if (width <= 0 || height <= 0) {
    g_set_error(error, PLUGIN_METHOD_ERROR, 0, "a window size must be positive");
    return NULL;
  }
  gtk_window_resize(((WindowManagerPlugin*)plugin)->window, width, height);
  return NULL;
}

static GVariant* get_size(gpointer plugin, GVariant* args, GError** error) {
  (void)args, (void)error;
  gint width = 0, height = 0;
  gtk_window_get_size(((WindowManagerPlugin*)plugin)->window, &width, &height);
  return g_variant_new("(ii)", width, height);
}

static GVariant* set_position(gpointer plugin, GVariant* args, GError** error) {
  (void)error;
  gint x = 0, y = 0;
  g_variant_get(args, "(ii)", &x, &y);
  gtk_window_move(((WindowManagerPlugin*)plugin)->window, x, y);
  return NULL;
}

static GVariant* set_minimum_size(gpointer plugin, GVariant* args, GError** error) {
  (void)error;
  GdkGeometry geometry = {0};
  g_variant_get(args, "(ii)", &geometry.min_width, &geometry.min_height);
  // GDK_HINT_MIN_SIZE makes GTK read only the two minimum fields; the zeros in the rest of the
  // geometry set no limits.
  gtk_window_set_geometry_hints(((WindowManagerPlugin*)plugin)->window, NULL, &geometry,
                                GDK_HINT_MIN_SIZE);
  return NULL;
}

static GVariant* set_title(gpointer plugin, GVariant* args, GError** error) {
  (void)error;
  WindowManagerPlugin* self = plugin;
  const gchar* title = NULL;
  g_variant_get(args, "(&s)", &title);
  gtk_window_set_title(self->window, title);
  GtkHeaderBar* header_bar = header_bar_of(self);
  // A title set on a header bar is displayed in place of the window's own, so both have to change
  // together.
  if (header_bar != NULL) gtk_header_bar_set_title(header_bar, title);
  return NULL;
}

static GVariant* show(gpointer plugin, GVariant* args, GError** error) {
  (void)args, (void)error;
  WindowManagerPlugin* self = plugin;
  if (!self->first_frame_shown) {
    // Lifts a hold that hide may have set and leaves the showing to the first frame, so the window
    // does not appear before it has content.
    ue_view_set_first_frame_held(self->view, FALSE);
    return NULL;
  }
  gtk_widget_show(GTK_WIDGET(self->window));
  return NULL;
}

static GVariant* hide(gpointer plugin, GVariant* args, GError** error) {
  (void)args, (void)error;
  WindowManagerPlugin* self = plugin;
  if (!self->first_frame_shown) {
    // Held back, the first frame does not show the window until the application shows it.
    ue_view_set_first_frame_held(self->view, TRUE);
    return NULL;
  }
  gtk_widget_hide(GTK_WIDGET(self->window));
  return NULL;
}

static GVariant* focus(gpointer plugin, GVariant* args, GError** error) {
  (void)args, (void)error;
  WindowManagerPlugin* self = plugin;
  if (!self->first_frame_shown) {
    // Only remembered for on_first_frame, because gtk_window_present would also show a window that
    // is still hidden.
    self->early_focus = TRUE;
    return NULL;
  }
  gtk_window_present(self->window);
  return NULL;
}

static GVariant* set_always_on_top(gpointer plugin, GVariant* args, GError** error) {
  (void)error;
  gtk_window_set_keep_above(((WindowManagerPlugin*)plugin)->window, boolean_arg(args));
  return NULL;
}

static GVariant* set_skip_taskbar(gpointer plugin, GVariant* args, GError** error) {
  (void)error;
  gtk_window_set_skip_taskbar_hint(((WindowManagerPlugin*)plugin)->window, boolean_arg(args));
  return NULL;
}

static GVariant* set_prevent_close(gpointer plugin, GVariant* args, GError** error) {
  (void)error;
  ((WindowManagerPlugin*)plugin)->prevent_close = boolean_arg(args);
  return NULL;
}

static GVariant* destroy(gpointer plugin, GVariant* args, GError** error) {
  (void)args, (void)error;
  // gtk_widget_destroy emits no delete-event, so this closes the window even while prevent_close
  // is set.
  gtk_widget_destroy(GTK_WIDGET(((WindowManagerPlugin*)plugin)->window));
  return NULL;
}

// A row holds the method name, the GVariant type of its arguments, or NULL where the handler reads
// none, and the handler. The type has to agree with the format the handler gives to g_variant_get,
// so change both together. The row of NULLs marks the end.
static const PluginMethodEntry kMethods[] = {
    {"ensureInitialized", NULL, ensure_initialized},
    {"waitUntilReadyToShow", NULL, wait_until_ready_to_show},
    {"setTitleBarStyle", "(sb)", set_title_bar_style},
    {"isFullScreen", NULL, is_full_screen},
    {"setFullScreen", "(b)", set_full_screen},
    {"isMaximized", NULL, is_maximized},
    {"unmaximize", NULL, unmaximize},
    {"isMinimized", NULL, is_minimized},
    {"restore", NULL, restore},
    {"setSize", "(ii)", set_size},
    {"getSize", NULL, get_size},
    {"setPosition", "(ii)", set_position},
    {"setMinimumSize", "(ii)", set_minimum_size},
    {"setTitle", "(s)", set_title},
    {"show", NULL, show},
    {"hide", NULL, hide},
    {"focus", NULL, focus},
    {"setAlwaysOnTop", "(b)", set_always_on_top},
    {"setSkipTaskbar", "(b)", set_skip_taskbar},
    {"setPreventClose", "(b)", set_prevent_close},
    {"destroy", NULL, destroy},
    {NULL, NULL, NULL},
};

static void handle_call(UeMethodChannel* channel, UeMethodCall* call, gpointer plugin) {
  (void)channel;
  plugin_method_table_dispatch(kMethods, plugin, call);
}

static gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* event, gpointer plugin) {
  (void)widget;
  ((WindowManagerPlugin*)plugin)->state = event->new_window_state;
  // FALSE lets other handlers of this event run as well.
  return FALSE;
}

static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer plugin) {
  (void)widget, (void)event;
  WindowManagerPlugin* self = plugin;
  if (!self->prevent_close) return FALSE;
  ue_method_channel_invoke_method(self->channel, "windowEvent", g_variant_new("(s)", "close"), NULL,
                                  NULL);
  // TRUE ends the handling of the event, so the window stays open until the application acts, for
  // example by calling "destroy".
  return TRUE;
}

// Runs after the launcher's own handler has shown the window.
static void on_first_frame(UeView* view, gpointer plugin) {
  (void)view;
  WindowManagerPlugin* self = plugin;
  self->first_frame_shown = TRUE;
  if (self->early_focus) gtk_window_present(self->window);
}

// The window is already being disposed when this runs, so only the plug-in's own channel and
// memory are touched.
static void free_plugin(gpointer plugin, GObject* window) {
  (void)window;
  WindowManagerPlugin* self = plugin;
  g_object_unref(self->channel);
  g_free(self);
}

void window_manager_plugin_register_with_registrar(UePluginRegistrar* registrar) {
  UeView* view = ue_plugin_registrar_get_view(registrar);
  g_return_if_fail(view != NULL);
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  // gtk_widget_get_toplevel returns the topmost widget even if that is no window, so a view not
  // yet packed into one is turned away here, before anything is allocated.
  g_return_if_fail(GTK_IS_WINDOW(toplevel));

  // Zeroed memory gives the starting state: no window flags, no frame shown, no early focus and
  // closing allowed.
  WindowManagerPlugin* self = g_new0(WindowManagerPlugin, 1);
  self->view = view;
  self->window = GTK_WINDOW(toplevel);
  self->channel = ue_method_channel_new(WINDOW_MANAGER_CHANNEL);
  ue_method_channel_set_method_call_handler(self->channel, handle_call, self, NULL);
  g_signal_connect(toplevel, "window-state-event", G_CALLBACK(on_window_state), self);
  g_signal_connect(toplevel, "delete-event", G_CALLBACK(on_delete), self);
  g_signal_connect_after(view, "first-frame", G_CALLBACK(on_first_frame), self);
  // The plug-in lives as long as the window it serves.
  g_object_weak_ref(G_OBJECT(toplevel), free_plugin, self);
}
