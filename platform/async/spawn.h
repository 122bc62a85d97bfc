#pragma once

#include "platform/async/task.h"

namespace brimlode::platform {

// Starts a task without waiting for it. It runs until its first suspension right away; an
// exception that escapes it goes to the unhandled-exception handler.
void spawn(Task<void> task);

template <class T>
void spawn(Task<T> task) {
  spawn([](Task<T> discarded) -> Task<void> { co_await discarded; }(std::move(task)));
}

}  // namespace brimlode::platform
