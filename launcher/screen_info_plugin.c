/*
 * Answers queries about monitors and the pointer with values read from GDK during the call. Calls
 * arrive at handle_call, which passes them to a method table with the view as the plug-in pointer;
 * the handlers reach GDK through that view's display. No result is cached, so a change of monitors
 * is reflected in the next answer.
 */
#include "launcher/screen_info_plugin.h"

#include "launcher/method_table.h"

static GdkDisplay* display_of(gpointer plugin) {
  return gtk_widget_get_display(GTK_WIDGET(plugin));
}

static GVariant* rectangle(const GdkRectangle* r) {
  return g_variant_new("(iiii)", r->x, r->y, r->width, r->height);
}

static GVariant* get_displays(gpointer plugin, GVariant* args, GError** error) {
  (void)args, (void)error;
  GdkDisplay* display = display_of(plugin);
  GVariantBuilder displays;
  g_variant_builder_init(&displays, G_VARIANT_TYPE("a(s(iiii)(iiii)d)"));
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle bounds, visible;
    gdk_monitor_get_geometry(monitor, &bounds);
    gdk_monitor_get_workarea(monitor, &visible);
    const char* model = gdk_monitor_get_model(monitor);
    // A monitor without a model is named by its index, so the second one becomes "display-1".
    g_autofree gchar* name = model != NULL ? g_strdup(model) : g_strdup_printf("display-%d", i);
    // Each "@" takes a ready-made GVariant, whose floating reference the builder takes over, so
    // the rectangles need no unref. The cast is needed because a variadic "d" reads a double and
    // the scale factor is an int.
    g_variant_builder_add(&displays, "(s@(iiii)@(iiii)d)", name, rectangle(&bounds),
                          rectangle(&visible), (double)gdk_monitor_get_scale_factor(monitor));
  }
  // Passing the builder for the array also ends and clears it; without monitors the array is
  // empty.
  return g_variant_new("(a(s(iiii)(iiii)d))", &displays);
}

static GVariant* get_cursor_screen_point(gpointer plugin, GVariant* args, GError** error) {
  (void)args;
  GdkSeat* seat = gdk_display_get_default_seat(display_of(plugin));
  GdkDevice* pointer = seat != NULL ? gdk_seat_get_pointer(seat) : NULL;
  if (pointer == NULL) {
    g_set_error(error, PLUGIN_METHOD_ERROR, 0, "there is no pointer");
    return NULL;
  }
  gint x = 0, y = 0;
  gdk_device_get_position(pointer, NULL, &x, &y);
  return g_variant_new("((ii))", x, y);
}

static const PluginMethodEntry kMethods[] = {
    {"getDisplays", NULL, get_displays},
    {"getCursorScreenPoint", NULL, get_cursor_screen_point},
    {NULL, NULL, NULL},
};

static void handle_call(UeMethodChannel* channel, UeMethodCall* call, gpointer view) {
  (void)channel;
  plugin_method_table_dispatch(kMethods, view, call);
}

void screen_info_plugin_register_with_registrar(UePluginRegistrar* registrar) {
  UeView* view = ue_plugin_registrar_get_view(registrar);
  g_return_if_fail(view != NULL);
  UeMethodChannel* channel = ue_method_channel_new(SCREEN_INFO_CHANNEL);
  ue_method_channel_set_method_call_handler(channel, handle_call, view, NULL);
  // The channel serves as long as the view does.
  g_object_set_data_full(G_OBJECT(view), "brimlode-screen-info-channel", channel, g_object_unref);
}
