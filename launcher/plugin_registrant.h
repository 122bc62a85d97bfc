#pragma once

#include "engine/ui_engine.h"

// Registers the launcher's native plug-ins with the engine.
void fl_register_plugins(UePluginRegistry* registry);
