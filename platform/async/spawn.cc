#include "platform/async/spawn.h"

#include "platform/async/unhandled_exception.h"

namespace brimlode::platform {

namespace {

// A coroutine that starts at once and frees itself at its end.
struct DetachedCoroutine {
  struct promise_type {
    DetachedCoroutine get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { reportUnhandledException(std::current_exception()); }
  };
};

DetachedCoroutine runDetached(Task<void> task) { co_await task; }

}  // namespace

void spawn(Task<void> task) { runDetached(std::move(task)); }

}  // namespace brimlode::platform
