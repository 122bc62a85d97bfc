#pragma once

#include <gtk/gtk.h>

G_BEGIN_DECLS

typedef struct _UeView UeView;

// A native plug-in's access to the engine: its registration name and the view it serves.
G_DECLARE_FINAL_TYPE(UePluginRegistrar, ue_plugin_registrar, UE, PLUGIN_REGISTRAR, GObject)

UePluginRegistrar* ue_plugin_registrar_new(UeView* view, const gchar* name);

const gchar* ue_plugin_registrar_get_name(UePluginRegistrar* registrar);

// The view, or NULL once it has been destroyed.
UeView* ue_plugin_registrar_get_view(UePluginRegistrar* registrar);

G_END_DECLS
