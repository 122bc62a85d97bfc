/*
 * Checks the conversion from microseconds to milliseconds and the replacement of the process-wide
 * clock, using a clock that stands still.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace brimlode::platform {
namespace {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(int64_t micros) : micros_(micros) {}
  int64_t nowMicros() const override { return micros_; }

 private:
  int64_t micros_;
};

TEST(ClockTest, MillisecondsRoundTowardsMinusInfinity) {
  struct Case {
    int64_t micros;
    int64_t ms;
  };
  // Negative times tell rounding down from plain integer division: -1 must give -1, where division
  // would give 0, and -1001 gives -2.
  for (const Case& c : {Case{0, 0}, Case{999, 0}, Case{1000, 1}, Case{1999, 1}, Case{-1, -1},
                        Case{-1000, -1}, Case{-1001, -2}}) {
    EXPECT_EQ(FixedClock(c.micros).nowMs(), c.ms) << c.micros;
  }
}

TEST(ClockTest, CurrentClockCanBeReplacedAndRestored) {
  FixedClock fixed(1'700'000'000'123'456);
  setCurrentClock(&fixed);
  EXPECT_EQ(currentTimeMs(), 1'700'000'000'123);
  // A null pointer brings the real clock back, and this must happen before the local one goes out
  // of scope.
  setCurrentClock(nullptr);
  EXPECT_GT(currentTimeMs(), 1'700'000'000'000);
}

}  // namespace
}  // namespace brimlode::platform
