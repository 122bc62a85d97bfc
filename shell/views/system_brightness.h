#pragma once

#include <gdkmm/screen.h>

#include <memory>

#include "platform/async/task.h"
#include "shell/platform_brightness.h"

namespace brimlode::shell::views {

// The platform's brightness for the `system` mode: the desktop portal on the session bus when one
// answers, else the toolkit's settings of the screen.
platform::Task<std::unique_ptr<PlatformBrightness>> systemBrightness(
    Glib::RefPtr<Gdk::Screen> screen);

}  // namespace brimlode::shell::views
