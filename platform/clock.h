#pragma once

#include <cstdint>

namespace brimlode::platform {

// Integer division rounding towards minus infinity (C++ rounds towards zero).
constexpr int64_t floorDiv(int64_t numerator, int64_t denominator) {
  int64_t quotient = numerator / denominator;
  if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --quotient;
  return quotient;
}

// Wall-clock time. Every "now" of the program goes through a Clock so that tests can set time.
class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds since the Unix epoch (UTC).
  virtual int64_t nowMicros() const = 0;
  // Milliseconds since the epoch: microseconds divided by 1000, rounded towards minus infinity.
  int64_t nowMs() const { return floorDiv(nowMicros(), 1000); }
};

// The real clock (g_get_real_time).
const Clock& systemClock();

// The clock that record defaults and services read; the system clock unless a test replaced it.
const Clock& currentClock();
// Replaces the current clock (nullptr restores the system clock). The clock must outlive its use.
void setCurrentClock(const Clock* clock);

// currentClock().nowMs()
int64_t currentTimeMs();

}  // namespace brimlode::platform
