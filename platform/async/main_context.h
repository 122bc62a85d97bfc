#pragma once

#include <functional>

namespace brimlode::platform {

// Queues a function to run on the default GLib main context, from any thread. It always runs
// from the main loop, never inside this call (also when called on the main thread). An exception
// it throws goes to the unhandled-exception handler.
void postToMainContext(std::function<void()> function);

}  // namespace brimlode::platform
