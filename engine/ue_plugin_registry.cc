/*
 * Defines the interface type and forwards a registrar request to the implementing object. The
 * default init sets no function, so each implementer has to fill in get_registrar_for_plugin.
 */
#include "engine/ue_plugin_registry.h"

G_DEFINE_INTERFACE(UePluginRegistry, ue_plugin_registry, G_TYPE_OBJECT)

static void ue_plugin_registry_default_init(UePluginRegistryInterface*) {}

UePluginRegistrar* ue_plugin_registry_get_registrar_for_plugin(UePluginRegistry* registry,
                                                               const gchar* name) {
  g_return_val_if_fail(UE_IS_PLUGIN_REGISTRY(registry), nullptr);
  g_return_val_if_fail(name != nullptr, nullptr);
  return UE_PLUGIN_REGISTRY_GET_IFACE(registry)->get_registrar_for_plugin(registry, name);
}
