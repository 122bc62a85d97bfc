#include "platform/async/timers.h"

#include <coroutine>
#include <stdexcept>
#include <utility>

namespace brimlode::platform {

TimerHandle::TimerHandle(TimerHandle&& other) noexcept
    : cancel_(std::exchange(other.cancel_, {})) {}

TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept {
  if (this != &other) {
    cancel();
    cancel_ = std::exchange(other.cancel_, {});
  }
  return *this;
}

void TimerHandle::cancel() {
  if (auto cancel = std::exchange(cancel_, {})) cancel();
}

namespace {

class DelayAwaiter {
 public:
  DelayAwaiter(Timers& timers, std::chrono::milliseconds duration)
      : timers_(timers), duration_(duration) {}

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiting) {
    timer_ = timers_.startOneShot(duration_, [waiting] { waiting.resume(); });
  }
  void await_resume() const noexcept {}

 private:
  Timers& timers_;
  std::chrono::milliseconds duration_;
  TimerHandle timer_;
};

}  // namespace

Task<void> Timers::delay(std::chrono::milliseconds duration) {
  co_await DelayAwaiter(*this, duration);
}

void checkTimerPeriod(std::chrono::milliseconds period) {
  if (period.count() <= 0) throw std::invalid_argument("timer period must be positive");
}

}  // namespace brimlode::platform
