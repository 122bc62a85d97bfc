#pragma once

#include "engine/ui_engine.h"

#define SCREEN_INFO_PLUGIN_NAME "ScreenInfoPlugin"
#define SCREEN_INFO_CHANNEL "brimlode/screen_info"

// The native side of the channel "brimlode/screen_info", in logical pixels:
//   "getDisplays"          -> (a(s(iiii)(iiii)d)): per display its name, bounds (x, y, width,
//                             height), visible area (work area, same form) and scale factor;
//   "getCursorScreenPoint" -> ((ii)): the pointer position.
void screen_info_plugin_register_with_registrar(UePluginRegistrar* registrar);
