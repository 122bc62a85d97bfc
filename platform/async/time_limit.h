#pragma once

#include <chrono>

#include "platform/async/task.h"
#include "platform/async/timers.h"

namespace brimlode::platform {

// Starts the task and completes when it has ended or when the limit has passed on the timers,
// whichever comes first; after the limit the task goes on by itself. A failure of the task is
// passed on when it ends within the limit; after the limit it goes to the unhandled-exception
// handler, as from any task started without waiting.
Task<void> withTimeLimit(Task<void> task, Timers& timers, std::chrono::milliseconds limit);

}  // namespace brimlode::platform
