/*
 * Keeps simulated time in microseconds and runs timer callbacks synchronously inside advanceBy.
 * Both start methods go through add, which puts a shared Timer in timers_ and returns a handle
 * whose callback only clears the timer's pending flag. advanceBy asks nextDueBy for the earliest
 * pending timer up to its target, one at a time, so timers that a callback starts or cancels are
 * taken into account.
 */
#include "tests/support/virtual_clock.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace brimlode::testing {

using platform::TimerHandle;

TimerHandle VirtualClock::startOneShot(std::chrono::milliseconds delay,
                                       std::function<void()> callback) {
  return add(delay, 0, std::move(callback));
}

TimerHandle VirtualClock::startPeriodic(std::chrono::milliseconds period,
                                        std::function<void()> callback) {
  platform::checkTimerPeriod(period);
  return add(period, period.count() * 1000, std::move(callback));
}

TimerHandle VirtualClock::add(std::chrono::milliseconds delay, int64_t periodMicros,
                              std::function<void()> callback) {
  // A negative delay counts as 0: such a timer is due now, and even advanceBy(0) runs it.
  auto timer =
      std::make_shared<Timer>(Timer{nowMicros_ + std::max<int64_t>(delay.count(), 0) * 1000,
                                    periodMicros, nextOrder_++, std::move(callback)});
  timers_.push_back(timer);
  // The weak pointer lets a handle outlive its timer; cancelling then does nothing.
  return TimerHandle([weak = std::weak_ptr<Timer>(timer)] {
    if (auto cancelled = weak.lock()) cancelled->pending = false;
  });
}

std::shared_ptr<VirtualClock::Timer> VirtualClock::nextDueBy(int64_t limitMicros) const {
  std::shared_ptr<Timer> next;
  for (const auto& timer : timers_) {
    if (!timer->pending || timer->dueMicros > limitMicros) continue;
    if (!next ||
        std::tie(timer->dueMicros, timer->order) < std::tie(next->dueMicros, next->order)) {
      next = timer;
    }
  }
  return next;
}

void VirtualClock::advanceBy(std::chrono::milliseconds duration) {
  const int64_t targetMicros = nowMicros_ + duration.count() * 1000;
  while (std::shared_ptr<Timer> timer = nextDueBy(targetMicros)) {
    nowMicros_ = timer->dueMicros;
    // Rescheduled before the callback runs, behind timers already waiting for the same instant.
    // With a period of 10 ms, advanceBy(25 ms) fires at 10 and 20 and stops at 25.
    if (timer->periodMicros > 0) {
      timer->dueMicros += timer->periodMicros;
      timer->order = nextOrder_++;
    } else {
      timer->pending = false;
    }
    // The callback may cancel its own timer or start new ones; `timer` keeps it alive meanwhile.
    timer->callback();
    std::erase_if(timers_, [](const auto& entry) { return !entry->pending; });
  }
  nowMicros_ = targetMicros;
}

size_t VirtualClock::pendingTimerCount() const {
  return std::count_if(timers_.begin(), timers_.end(),
                       [](const auto& timer) { return timer->pending; });
}

std::optional<std::chrono::microseconds> VirtualClock::timeToNextTimer() const {
  std::shared_ptr<Timer> next = nextDueBy(INT64_MAX);
  if (!next) return std::nullopt;
  return std::chrono::microseconds(next->dueMicros - nowMicros_);
}

}  // namespace brimlode::testing
