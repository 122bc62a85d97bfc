#pragma once

#include <glib-object.h>

#include "engine/ue_plugin_registrar.h"

G_BEGIN_DECLS

// Hands out the registrar through which a native plug-in reaches the engine. The engine view
// implements it.
G_DECLARE_INTERFACE(UePluginRegistry, ue_plugin_registry, UE, PLUGIN_REGISTRY, GObject)

struct _UePluginRegistryInterface {
  GTypeInterface g_iface;
  UePluginRegistrar* (*get_registrar_for_plugin)(UePluginRegistry* registry, const gchar* name);
};

// Returns a new reference; the caller releases it once the plug-in is registered.
UePluginRegistrar* ue_plugin_registry_get_registrar_for_plugin(UePluginRegistry* registry,
                                                               const gchar* name);

G_END_DECLS
