#include "vault_ui/second_tick.h"

#include <chrono>

namespace brimlode::vault_ui {

namespace {
constexpr int64_t kMicrosPerSecond = 1'000'000;
}  // namespace

SecondTick::SecondTick(const platform::Clock& clock, platform::Timers& timers) : timers_(timers) {
  int64_t now = clock.nowMicros();
  int64_t untilNextSecond =
      (platform::floorDiv(now, kMicrosPerSecond) + 1) * kMicrosPerSecond - now;
  // Timers count whole milliseconds: round up so that the tick never lands before the second.
  auto delay = std::chrono::milliseconds((untilNextSecond + 999) / 1000);
  timer_ = timers_.startOneShot(delay, [this] {
    startEverySecond();
    listeners_.notify();
  });
}

void SecondTick::startEverySecond() {
  timer_ = timers_.startPeriodic(std::chrono::seconds(1), [this] { listeners_.notify(); });
}

}  // namespace brimlode::vault_ui
