#pragma once

#include "engine/ui_engine.h"

#define WINDOW_MANAGER_PLUGIN_NAME "WindowManagerPlugin"
#define WINDOW_MANAGER_CHANNEL "brimlode/window_manager"

// The native side of the application's window calls on the channel "brimlode/window_manager":
// size, position, minimum size, title, title-bar style, full screen, maximize, minimize, show,
// hide, focus, always-on-top, taskbar entry, close interception and destroy. While close is
// intercepted, the window's close button sends the method "windowEvent" with the argument
// ("close",) to the application instead of closing the window.
void window_manager_plugin_register_with_registrar(UePluginRegistrar* registrar);
