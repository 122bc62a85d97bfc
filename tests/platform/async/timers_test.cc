/*
 * Checks the GLib timers on the real main loop and the virtual clock that stands in for them in
 * other tests. The GLib tests start timers, turn the loop until a flag is set, and often use a
 * later timer to prove that an earlier one stayed silent. The virtual clock needs no loop:
 * advancing it runs the due callbacks directly, each at its own time. In both, a timer lasts only
 * as long as its handle.
 */
#include "platform/async/timers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"
#include "tests/support/main_loop.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::platform {
namespace {

using namespace std::chrono_literals;
using testing::iterateMainContextUntil;
using testing::runUntilComplete;
using testing::VirtualClock;

TEST(GlibTimersTest, OneShotFiresOnceAndCancelledTimerNever) {
  bool cancelledFired = false;
  bool fired = false;
  // This timer is due before the 5 ms one, so it would have fired by the time the loop ends if
  // cancelling had no effect.
  TimerHandle cancelled = systemTimers().startOneShot(0ms, [&] { cancelledFired = true; });
  TimerHandle timer = systemTimers().startOneShot(5ms, [&] { fired = true; });
  cancelled.cancel();
  iterateMainContextUntil(&fired);
  EXPECT_FALSE(cancelledFired);
  EXPECT_FALSE(cancelled.isSet());
}

TEST(GlibTimersTest, PeriodicRepeatsUntilItsHandleGoes) {
  int ticks = 0;
  bool stopped = false;
  // Declared before it is assigned so that the callback can reach the handle by reference.
  TimerHandle timer;
  timer = systemTimers().startPeriodic(1ms, [&] {
    if (++ticks == 3) {
      // Replacing the handle stops the timer from within its own callback, so the timers must cope
      // with losing a callback that is still running.
      timer = TimerHandle();
      stopped = true;
    }
  });
  iterateMainContextUntil(&stopped);
  // Another source later than any further tick would be.
  bool later = false;
  // Ten periods long, which gives a timer that was not really stopped ample time to raise the
  // count.
  TimerHandle after = systemTimers().startOneShot(10ms, [&] { later = true; });
  iterateMainContextUntil(&later);
  EXPECT_EQ(ticks, 3);
}

TEST(GlibTimersTest, CallbackExceptionGoesToTheHandler) {
  std::vector<std::string> seen;
  setUnhandledExceptionHandler(
      [&seen](std::exception_ptr error) { seen.push_back(describeException(error)); });
  bool done = false;
  TimerHandle throwing = systemTimers().startOneShot(0ms, [] { throw std::runtime_error("tick"); });
  // Fires after the throwing callback, which shows that the exception did not end the main loop.
  TimerHandle after = systemTimers().startOneShot(2ms, [&] { done = true; });
  iterateMainContextUntil(&done);
  setUnhandledExceptionHandler({});
  EXPECT_EQ(seen, std::vector<std::string>{"tick"});
}

TEST(GlibTimersTest, DelayCompletes) {
  runUntilComplete(systemTimers().delay(3ms));
  SUCCEED();
}

TEST(GlibTimersTest, PeriodMustBePositive) {
  EXPECT_THROW((void)systemTimers().startPeriodic(0ms, [] {}), std::invalid_argument);
}

TEST(VirtualClockTest, FiresDueTimersInOrderAtTheirOwnTime) {
  VirtualClock clock;
  // Times are recorded relative to this, so the clock's initial value does not matter.
  const int64_t start = clock.nowMs();
  std::vector<std::string> fired;
  auto record = [&](std::string name) {
    return [&fired, &clock, start, name] {
      fired.push_back(name + "@" + std::to_string(clock.nowMs() - start));
    };
  };
  TimerHandle late = clock.startOneShot(300ms, record("late"));
  TimerHandle tick = clock.startPeriodic(100ms, record("tick"));
  TimerHandle early = clock.startOneShot(50ms, record("early"));
  // Due at the same moment as the first tick but started after it, so it must also fire after it.
  TimerHandle tie = clock.startOneShot(100ms, record("tie"));
  TimerHandle cancelled = clock.startOneShot(10ms, record("cancelled"));
  cancelled.cancel();

  // Up to 250 ms the due times are 50, 100, 100 and 200. What remains pending is the next tick and
  // the late timer, both at 300; fired one-shots and cancelled timers no longer count.
  clock.advanceBy(250ms);
  EXPECT_EQ(fired, (std::vector<std::string>{"early@50", "tick@100", "tie@100", "tick@200"}));
  EXPECT_EQ(clock.nowMs() - start, 250);
  EXPECT_EQ(clock.pendingTimerCount(), 2u);

  tick.cancel();
  clock.advanceBy(1000ms);
  // The callback sees its own due time of 300 and not 1250, the time at which the advance ends.
  EXPECT_EQ(fired.back(), "late@300");
  EXPECT_EQ(clock.pendingTimerCount(), 0u);
}

TEST(VirtualClockTest, TimerStartedByACallbackRunsInTheSameAdvance) {
  VirtualClock clock;
  int chained = 0;
  TimerHandle second;
  // The inner handle is kept in an outer variable because the timer would end with it when the
  // callback returns. The second timer is due at 2 s, well inside the 5 minutes of the single
  // advance.
  TimerHandle first =
      clock.startOneShot(1000ms, [&] { second = clock.startOneShot(1000ms, [&] { ++chained; }); });
  clock.advanceBy(std::chrono::minutes(5));
  EXPECT_EQ(chained, 1);
}

TEST(VirtualClockTest, DelayResumesWhenTimeIsAdvanced) {
  VirtualClock clock;
  bool resumed = false;
  auto wait = [](VirtualClock* timers, bool* flag) -> Task<void> {
    co_await timers->delay(std::chrono::minutes(5));
    *flag = true;
  };
  spawn(wait(&clock, &resumed));
  // One millisecond short of the delay, to show that it does not resume early.
  clock.advanceBy(std::chrono::minutes(5) - 1ms);
  EXPECT_FALSE(resumed);
  clock.advanceBy(1ms);
  EXPECT_TRUE(resumed);
}

}  // namespace
}  // namespace brimlode::platform
