/*
 * Hosts the application's root widget and drives both the application's start and the first-frame
 * signal. The first view realized becomes the started view and queues the loading of the
 * application library on the main loop. Installing a root queues a layout pass, which then tries
 * to emit the signal; releasing a hold tries again. The started view is shared by the whole
 * process, while the flags that gate the signal belong to each view.
 */
#include "engine/ue_view.h"

#include "engine/activity.h"
#include "engine/app_library.h"
#include "engine/current_view.h"
#include "engine/lifecycle.h"
#include "engine/main_loop.h"

struct _UeView {
  GtkEventBox parent_instance;
  UeProject* project;
  GdkRGBA background;
  // The signal needs this flag set and the next two clear. Once TRUE, this one and
  // first_frame_reported stay so; only the hold can go back and forth.
  gboolean root_laid_out;
  gboolean first_frame_held;
  gboolean first_frame_reported;
};

namespace {

enum { kFirstFrameSignal, kSignalCount };
guint viewSignals[kSignalCount];

// Holds no reference. Dispose resets it, so currentView then returns NULL instead of a dangling
// pointer.
UeView* startedView = nullptr;

UePluginRegistrar* getRegistrarForPlugin(UePluginRegistry* registry, const gchar* name) {
  // Nothing is cached: two requests with the same name give two registrars, each owned by its
  // caller.
  return ue_plugin_registrar_new(UE_VIEW(registry), name);
}

void initPluginRegistry(UePluginRegistryInterface* iface) {
  iface->get_registrar_for_plugin = getRegistrarForPlugin;
}

}  // namespace

G_DEFINE_TYPE_WITH_CODE(UeView, ue_view, GTK_TYPE_EVENT_BOX,
                        G_IMPLEMENT_INTERFACE(ue_plugin_registry_get_type(), initPluginRegistry))

static gboolean ue_view_draw(GtkWidget* widget, cairo_t* cr) {
  const GdkRGBA& color = UE_VIEW(widget)->background;
  // The background is painted before the parent draws, so the child lies on top of it; save and
  // restore keep the colour source from leaking into that drawing.
  cairo_save(cr);
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
  cairo_paint(cr);
  cairo_restore(cr);
  return GTK_WIDGET_CLASS(ue_view_parent_class)->draw(widget, cr);
}

static void ue_view_realize(GtkWidget* widget) {
  GTK_WIDGET_CLASS(ue_view_parent_class)->realize(widget);
  UeView* self = UE_VIEW(widget);
  // One application per process: only the first view realized starts it.
  if (startedView != nullptr) return;
  startedView = self;
  // For a view that is not packed into a window this returns some other topmost widget, and no
  // lifecycle is tracked.
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  if (GTK_IS_WINDOW(toplevel)) brimlode::engine::trackLifecycleOf(GTK_WINDOW(toplevel));
  brimlode::engine::watchUserActivity();
  // Deferred so that whoever realized the view registers its plug-ins first.
  brimlode::engine::postToMainLoop(brimlode::engine::startApplicationLibrary);
}

static void ue_view_dispose(GObject* object) {
  UeView* self = UE_VIEW(object);
  if (startedView == self) startedView = nullptr;
  // Dispose can run more than once; clearing the pointer makes sure the reference is dropped a
  // single time.
  g_clear_object(&self->project);
  G_OBJECT_CLASS(ue_view_parent_class)->dispose(object);
}

static void ue_view_class_init(UeViewClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = ue_view_dispose;
  GTK_WIDGET_CLASS(klass)->draw = ue_view_draw;
  GTK_WIDGET_CLASS(klass)->realize = ue_view_realize;
  viewSignals[kFirstFrameSignal] =
      g_signal_new("first-frame", ue_view_get_type(), G_SIGNAL_RUN_LAST, 0, nullptr, nullptr,
                   nullptr, G_TYPE_NONE, 0);
}

static void ue_view_init(UeView* self) {
  self->project = nullptr;
  self->background = GdkRGBA{0, 0, 0, 1};
  self->root_laid_out = FALSE;
  self->first_frame_held = FALSE;
  self->first_frame_reported = FALSE;
  gtk_widget_set_can_focus(GTK_WIDGET(self), TRUE);
}

UeView* ue_view_new(UeProject* project) {
  g_return_val_if_fail(UE_IS_PROJECT(project), nullptr);
  auto* self = UE_VIEW(g_object_new(ue_view_get_type(), nullptr));
  self->project = UE_PROJECT(g_object_ref(project));
  return self;
}

UeProject* ue_view_get_project(UeView* view) {
  g_return_val_if_fail(UE_IS_VIEW(view), nullptr);
  return view->project;
}

void ue_view_set_background_color(UeView* view, const GdkRGBA* color) {
  g_return_if_fail(UE_IS_VIEW(view));
  g_return_if_fail(color != nullptr);
  view->background = *color;
  gtk_widget_queue_draw(GTK_WIDGET(view));
}

static void report_first_frame_when_due(UeView* view) {
  // If the layout ends during a hold, this returns; the release comes here again and emits. A
  // later hold and release finds first_frame_reported set and does nothing.
  if (!view->root_laid_out || view->first_frame_held || view->first_frame_reported) return;
  // Set before the emission, so a handler that changes the hold cannot cause a second signal.
  view->first_frame_reported = TRUE;
  g_signal_emit(view, viewSignals[kFirstFrameSignal], 0);
}

void ue_view_set_first_frame_held(UeView* view, gboolean held) {
  g_return_if_fail(UE_IS_VIEW(view));
  view->first_frame_held = held;
  report_first_frame_when_due(view);
}

namespace brimlode::engine {

UeView* currentView() { return startedView; }

void installRoot(UeView* view, GtkWidget* root) {
  // A GtkBin takes one child, so the old root has to leave before the new one is added.
  if (GtkWidget* previous = gtk_bin_get_child(GTK_BIN(view))) {
    gtk_container_remove(GTK_CONTAINER(view), previous);
  }
  gtk_container_add(GTK_CONTAINER(view), root);
  gtk_widget_show(root);
  // A root that replaces one already laid out needs no further pass, as the signal's condition
  // stays met.
  if (view->root_laid_out) return;
  // Keeps the view alive until the queued closure has run; the unref at its end is reached with or
  // without a child.
  g_object_ref(view);
  postToMainLoop([view] {
    // Computing the size request lays the whole tree out, so the window shows it complete.
    if (gtk_bin_get_child(GTK_BIN(view)) != nullptr) {
      gtk_widget_get_preferred_size(GTK_WIDGET(view), nullptr, nullptr);
      view->root_laid_out = TRUE;
      report_first_frame_when_due(view);
    }
    g_object_unref(view);
  });
}

}  // namespace brimlode::engine
