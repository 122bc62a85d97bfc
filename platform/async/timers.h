#pragma once

#include <chrono>
#include <functional>

#include "platform/async/task.h"

namespace brimlode::platform {

// A running timer. Destroying or cancelling the handle stops the timer; a callback never runs
// after its handle is gone.
class [[nodiscard]] TimerHandle {
 public:
  TimerHandle() = default;
  explicit TimerHandle(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  TimerHandle(TimerHandle&& other) noexcept;
  TimerHandle& operator=(TimerHandle&& other) noexcept;
  TimerHandle(const TimerHandle&) = delete;
  TimerHandle& operator=(const TimerHandle&) = delete;
  ~TimerHandle() { cancel(); }

  void cancel();
  bool isSet() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

// One-shot and periodic timers on the main loop, with millisecond precision. Callbacks run on the
// main thread; their exceptions go to the unhandled-exception handler.
class Timers {
 public:
  virtual ~Timers() = default;

  virtual TimerHandle startOneShot(std::chrono::milliseconds delay,
                                   std::function<void()> callback) = 0;
  // The period must be positive.
  virtual TimerHandle startPeriodic(std::chrono::milliseconds period,
                                    std::function<void()> callback) = 0;

  // Completes after the delay. Destroying the waiting task stops the timer.
  Task<void> delay(std::chrono::milliseconds duration);
};

// Throws std::invalid_argument for a period that is not positive.
void checkTimerPeriod(std::chrono::milliseconds period);

// The GLib timers of the default main context.
Timers& systemTimers();

}  // namespace brimlode::platform
