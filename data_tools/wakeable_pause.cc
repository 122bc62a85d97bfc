/*
 * Lets a coroutine sleep until a timer or wake() resumes it. Both paths share one State and take
 * the coroutine handle out of it with std::exchange, so the first to come resumes it and the other
 * finds nothing. The State has room for one handle, so one pause at a time can wait.
 */
#include "data_tools/wakeable_pause.h"

#include <utility>

#include "platform/async/main_context.h"

namespace brimlode::data_tools {

class WakeablePause::Awaiter {
 public:
  Awaiter(platform::Timers& timers, std::shared_ptr<State> state,
          std::chrono::milliseconds duration)
      : timers_(timers), state_(std::move(state)), duration_(duration) {}

  bool await_ready() const noexcept { return state_->woken; }
  void await_suspend(std::coroutine_handle<> waiting) {
    state_->waiting = waiting;
    // Weak, because the State holds the timer: a strong pointer in the timer's callback could keep
    // the State alive through itself.
    std::weak_ptr<State> weak = state_;
    state_->timer = timers_.startOneShot(duration_, [weak] {
      if (std::shared_ptr<State> state = weak.lock()) {
        if (std::coroutine_handle<> resumed = std::exchange(state->waiting, {})) resumed.resume();
      }
    });
  }
  void await_resume() const noexcept {}

 private:
  platform::Timers& timers_;
  std::shared_ptr<State> state_;
  std::chrono::milliseconds duration_;
};

WakeablePause::WakeablePause(platform::Timers& timers) : timers_(timers) {}

platform::Task<void> WakeablePause::pause(std::chrono::milliseconds duration) {
  co_await Awaiter(timers_, state_, duration);
}

void WakeablePause::wake() {
  if (state_->woken) return;
  state_->woken = true;
  state_->timer.cancel();
  // Resumed from the loop, never inside the caller (a cancel button's handler).
  platform::postToMainContext([state = state_] {
    // The task has its own share of the State, so it can run after the WakeablePause is gone.
    if (std::coroutine_handle<> resumed = std::exchange(state->waiting, {})) resumed.resume();
  });
}

}  // namespace brimlode::data_tools
