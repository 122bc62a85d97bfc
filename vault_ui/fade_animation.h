#pragma once

#include <chrono>
#include <functional>

#include "platform/async/timers.h"

namespace brimlode::vault_ui {

// A value that runs between 0 and 1 over a fixed time on the ease-in-out curve, stepped by the
// timers about 60 times a second. `changed` is called on every step; a run's `done` once it has
// reached its end. Starting a run while one is going replaces it. Stops when destroyed.
class FadeAnimation {
 public:
  static constexpr std::chrono::milliseconds kStep{16};

  FadeAnimation(platform::Timers& timers, std::chrono::milliseconds duration,
                std::function<void()> changed)
      : timers_(timers), duration_(duration), changed_(std::move(changed)) {}
  FadeAnimation(const FadeAnimation&) = delete;
  FadeAnimation& operator=(const FadeAnimation&) = delete;

  // Towards 1 (forward) or back to 0.
  void run(bool forward, std::function<void()> done = {});
  void stop();
  bool running() const { return timer_.isSet(); }
  double value() const { return value_; }

 private:
  void step();

  platform::Timers& timers_;
  std::chrono::milliseconds duration_;
  std::function<void()> changed_;
  std::function<void()> done_;
  platform::TimerHandle timer_;
  std::chrono::milliseconds elapsed_{0};
  bool forward_ = true;
  double value_ = 0.0;
};

}  // namespace brimlode::vault_ui
