#pragma once

#include <gtk/gtk.h>

#include "engine/ue_plugin_registry.h"
#include "engine/ue_project.h"

G_BEGIN_DECLS

// The widget that hosts the application. Realizing it starts the application: once the caller
// has returned to the main loop (so after the plug-ins are registered), lib/libapp.so is loaded
// from the folder of the running executable and its appMain is called. A missing library, a
// failed load or a missing appMain is logged and ends the process with status 1.
//
// Signal "first-frame" (no arguments): emitted once, when the application's root widget is
// installed in the view, its layout has been computed and no plug-in holds the first frame back.
//
// Implements UePluginRegistry.
G_DECLARE_FINAL_TYPE(UeView, ue_view, UE, VIEW, GtkEventBox)

// The view keeps its own reference to `project`.
UeView* ue_view_new(UeProject* project);

UeProject* ue_view_get_project(UeView* view);

void ue_view_set_background_color(UeView* view, const GdkRGBA* color);

// Holds "first-frame" back while `held` is TRUE; releasing it emits the signal if the frame is
// ready by then. A window-manager plug-in holds it to keep hidden a window that the application
// hid before its first frame.
void ue_view_set_first_frame_held(UeView* view, gboolean held);

G_END_DECLS
