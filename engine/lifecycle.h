#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "engine/signal.h"

namespace brimlode::engine {

// The application's life-cycle as the program window shows it: resumed while the window is shown
// and focused, inactive while it is shown without focus, hidden while it is hidden or minimized,
// detached once it is destroyed or the application shuts down. The desktop never produces paused.
enum class LifecycleState { resumed, inactive, hidden, paused, detached };

const char* lifecycleStateName(LifecycleState state);

// The current state; hidden until the view's window is known.
LifecycleState lifecycleState();

// Calls `listener` with every change of the state.
Subscription onLifecycleStateChanged(std::function<void(LifecycleState)> listener);

// Follows `window` from now on; the view calls this for its top-level window.
void trackLifecycleOf(GtkWindow* window);

}  // namespace brimlode::engine
