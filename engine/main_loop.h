#pragma once

#include <functional>

namespace brimlode::engine {

// Runs `task` from the default GLib main context at default priority, after the current callback
// has returned. What `task` throws goes to the callback error handler.
void postToMainLoop(std::function<void()> task);

}  // namespace brimlode::engine
