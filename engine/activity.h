#pragma once

#include <functional>

#include "engine/signal.h"

namespace brimlode::engine {

enum class ActivityKind { pointerDown, keyPress };

// Calls `listener` for every pointer press and key press in any window of the program, before
// the event reaches its widget.
Subscription onUserActivity(std::function<void(ActivityKind)> listener);

// Starts watching GDK's event stream; the view calls this once GTK is up. Idempotent.
void watchUserActivity();

}  // namespace brimlode::engine
