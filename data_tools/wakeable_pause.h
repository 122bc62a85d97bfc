#pragma once

#include <chrono>
#include <coroutine>
#include <memory>

#include "platform/async/task.h"
#include "platform/async/timers.h"

namespace brimlode::data_tools {

// Pauses on the timers that one wake-up ends at once: once woken, the pause running ends on the
// next turn of the main loop and every later one ends without waiting.
class WakeablePause {
 public:
  explicit WakeablePause(platform::Timers& timers);

  platform::Task<void> pause(std::chrono::milliseconds duration);
  void wake();
  bool woken() const { return state_->woken; }

 private:
  struct State {
    std::coroutine_handle<> waiting;
    platform::TimerHandle timer;
    bool woken = false;
  };
  class Awaiter;

  platform::Timers& timers_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace brimlode::data_tools
