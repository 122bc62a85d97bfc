#include "launcher/plugin_registrant.h"

void fl_register_plugins(UePluginRegistry* registry) {
  // The window plug-ins (screen information, then window manager) are registered here.
  (void)registry;
}
