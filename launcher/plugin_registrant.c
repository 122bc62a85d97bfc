/*
 * Walks a fixed table that pairs a plug-in's name with its register function, and gives each entry
 * a registrar fetched under that name.
 */
#include "launcher/plugin_registrant.h"

#include "launcher/power_plugin.h"
#include "launcher/screen_info_plugin.h"
#include "launcher/window_manager_plugin.h"

typedef struct {
  const char* name;
  void (*register_with_registrar)(UePluginRegistrar* registrar);
} NativePlugin;

static const NativePlugin kPlugins[] = {
    {SCREEN_INFO_PLUGIN_NAME, screen_info_plugin_register_with_registrar},
    {WINDOW_MANAGER_PLUGIN_NAME, window_manager_plugin_register_with_registrar},
    {POWER_PLUGIN_NAME, power_plugin_register_with_registrar},
};

void fl_register_plugins(UePluginRegistry* registry) {
  for (size_t i = 0; i < G_N_ELEMENTS(kPlugins); ++i) {
    UePluginRegistrar* registrar =
        ue_plugin_registry_get_registrar_for_plugin(registry, kPlugins[i].name);
    kPlugins[i].register_with_registrar(registrar);
    /* The loop gives up its registrar reference after each registration, so a plug-in must not
       keep the bare pointer. */
    g_object_unref(registrar);
  }
}
