#pragma once

#include "engine/ui_engine.h"

#define POWER_PLUGIN_NAME "PowerPlugin"
#define POWER_CHANNEL "brimlode/power"

// Tells the application about a coming system suspend: while the program runs it holds a logind
// "delay" sleep inhibitor; logind's PrepareForSleep(true), accepted only from the current owner
// of org.freedesktop.login1, becomes the method "suspend" on the channel "brimlode/power", and
// the inhibitor is released once the application has answered. After resume (PrepareForSleep
// false) a new inhibitor is taken.
void power_plugin_register_with_registrar(UePluginRegistrar* registrar);
