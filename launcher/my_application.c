/*
 * Builds the launcher's window around the engine view and shows it once the first frame is
 * reported. The command line step keeps the arguments, registers the application and activates it;
 * activation hands the arguments to a project and puts a view for it into the window. It then
 * realizes the view and registers the plug-ins. Realizing only queues the application's start, so
 * the plug-ins are in place when it runs.
 */
#include "launcher/my_application.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "engine/ui_engine.h"
#include "launcher/plugin_registrant.h"

static const char kWindowTitle[] = "Pellix Installer";

struct _MyApplication {
  GtkApplication parent_instance;
  // An owned copy, NULL until the command line is handled and again after dispose.
  char** entry_arguments;
};

G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

static void first_frame_cb(MyApplication* self, UeView* view) {
  (void)self;
  // The view and the header bar were shown one by one during activation, so showing the window is
  // enough.
  gtk_widget_show(gtk_widget_get_toplevel(GTK_WIDGET(view)));
}

// Only an X11 window manager other than GNOME Shell draws the title itself.
static gboolean wants_plain_title(GtkWindow* window) {
#ifdef GDK_WINDOWING_X11
  GdkScreen* screen = gtk_window_get_screen(window);
  // A GDK built with X11 support can still run on Wayland, so the screen is checked at run time;
  // Wayland falls through to FALSE and gets the header bar.
  if (GDK_IS_X11_SCREEN(screen)) {
    const gchar* wm_name = gdk_x11_screen_get_window_manager_name(screen);
    return g_strcmp0(wm_name, "GNOME Shell") != 0;
  }
#else
  (void)window;
#endif
  return FALSE;
}

static void my_application_activate(GApplication* application) {
  MyApplication* self = MY_APPLICATION(application);
  // The window joins the application, which keeps running as long as it has one, even while it is
  // hidden.
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));

  if (wants_plain_title(window)) {
    gtk_window_set_title(window, kWindowTitle);
  } else {
    GtkHeaderBar* header_bar = GTK_HEADER_BAR(gtk_header_bar_new());
    gtk_widget_show(GTK_WIDGET(header_bar));
    gtk_header_bar_set_title(header_bar, kWindowTitle);
    gtk_header_bar_set_show_close_button(header_bar, TRUE);
    // GTK wants the title bar set before the window is realized, which happens below along with
    // the view.
    gtk_window_set_titlebar(window, GTK_WIDGET(header_bar));
  }

  gtk_window_set_default_size(window, 700, 520);

  UeProject* project = ue_project_new();
  ue_project_set_entry_arguments(project, self->entry_arguments);

  UeView* view = ue_view_new(project);
  GdkRGBA background;
  gdk_rgba_parse(&background, "#000000");
  ue_view_set_background_color(view, &background);
  gtk_widget_show(GTK_WIDGET(view));
  // Has to precede the realize call: a widget can be realized only inside a toplevel, and the view
  // looks for its window at that moment.
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

  // The window stays hidden until the engine has its first frame.
  g_signal_connect_swapped(view, "first-frame", G_CALLBACK(first_frame_cb), self);

  // Showing a child of a hidden window does not realize it. Without this call the application
  // would not start, no first frame would come and the window would stay hidden.
  gtk_widget_realize(GTK_WIDGET(view));
  fl_register_plugins(UE_PLUGIN_REGISTRY(view));

  gtk_widget_grab_focus(GTK_WIDGET(view));

  // The view holds a reference of its own, so the project lives on with it.
  g_object_unref(project);
}

static gboolean my_application_local_command_line(GApplication* application, gchar*** arguments,
                                                  int* exit_status) {
  MyApplication* self = MY_APPLICATION(application);
  // Everything after the program name; an empty vector when even that is missing.
  gchar** after_program_name = (*arguments)[0] != NULL ? *arguments + 1 : *arguments;
  // For the vector app, --x, file this keeps --x, file. Nothing is parsed here, so options reach
  // the application unchanged.
  self->entry_arguments = g_strdupv(after_program_name);

  GError* error = NULL;
  // Registration also runs startup, so activation has to wait until it has succeeded.
  if (!g_application_register(application, NULL, &error)) {
    g_warning("Failed to register: %s", error->message);
    g_error_free(error);
    *exit_status = 1;
    return TRUE;
  }

  g_application_activate(application);
  *exit_status = 0;
  // TRUE marks the command line as handled; GApplication then uses the exit status set here and
  // does not activate a second time.
  return TRUE;
}

static void my_application_startup(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->startup(application);
}

static void my_application_shutdown(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->shutdown(application);
}

static void my_application_dispose(GObject* object) {
  MyApplication* self = MY_APPLICATION(object);
  g_clear_pointer(&self->entry_arguments, g_strfreev);
  G_OBJECT_CLASS(my_application_parent_class)->dispose(object);
}

static void my_application_class_init(MyApplicationClass* klass) {
  G_APPLICATION_CLASS(klass)->activate = my_application_activate;
  G_APPLICATION_CLASS(klass)->local_command_line = my_application_local_command_line;
  G_APPLICATION_CLASS(klass)->startup = my_application_startup;
  G_APPLICATION_CLASS(klass)->shutdown = my_application_shutdown;
  G_OBJECT_CLASS(klass)->dispose = my_application_dispose;
}

static void my_application_init(MyApplication* self) { (void)self; }

MyApplication* my_application_new(void) {
  // GDK derives names by which the desktop identifies windows from the program name, so it is set
  // before GTK starts.
  g_set_prgname(BRIMLODE_APP_ID);
  // Without uniqueness each launch runs in its own process and opens its own window, rather than
  // activating a running instance.
  return MY_APPLICATION(g_object_new(my_application_get_type(), "application-id", BRIMLODE_APP_ID,
                                     "flags", G_APPLICATION_NON_UNIQUE, NULL));
}
