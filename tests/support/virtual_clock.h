#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/async/timers.h"
#include "platform/clock.h"

namespace brimlode::testing {

// Time that moves only when a test says so, with timers on it: advanceBy runs the timers that
// fall due in time order, each with the clock set to its due time, and takes no real time.
class VirtualClock final : public platform::Clock, public platform::Timers {
 public:
  // 2023-11-14 22:13:20 UTC.
  static constexpr int64_t kDefaultStartMicros = 1'700'000'000'000'000;

  explicit VirtualClock(int64_t startMicros = kDefaultStartMicros) : nowMicros_(startMicros) {}

  int64_t nowMicros() const override { return nowMicros_; }

  platform::TimerHandle startOneShot(std::chrono::milliseconds delay,
                                     std::function<void()> callback) override;
  platform::TimerHandle startPeriodic(std::chrono::milliseconds period,
                                      std::function<void()> callback) override;

  void advanceBy(std::chrono::milliseconds duration);
  // Timers that are neither cancelled nor (one-shot) fired.
  size_t pendingTimerCount() const;
  // How long until the next pending timer falls due; none without one.
  std::optional<std::chrono::microseconds> timeToNextTimer() const;

 private:
  struct Timer {
    int64_t dueMicros;
    int64_t periodMicros;  // 0 for a one-shot timer
    uint64_t order;        // start order, for timers due at the same time
    std::function<void()> callback;
    bool pending = true;
  };

  platform::TimerHandle add(std::chrono::milliseconds delay, int64_t periodMicros,
                            std::function<void()> callback);
  std::shared_ptr<Timer> nextDueBy(int64_t limitMicros) const;

  int64_t nowMicros_;
  uint64_t nextOrder_ = 0;
  std::vector<std::shared_ptr<Timer>> timers_;
};

}  // namespace brimlode::testing
