/*
 * Checks that a task under a time limit passes on its outcome if it ends in time, and that its
 * waiter is released at the limit otherwise. Each test spawns a limited task and watches a shared
 * record of its completion and error text. Both the limit and the work run on virtual clocks, so
 * the tests step to the exact millisecond. A task that outlasts its limit keeps running, and its
 * later exception goes to the unhandled-exception handler.
 */
#include "platform/async/time_limit.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::platform {
namespace {

using namespace std::chrono_literals;
using testing::VirtualClock;

// The limited task, started without waiting, as start-up starts it.
struct Limited {
  bool completed = false;
  std::string failure;
};

// The record is shared between the test and the spawned coroutine, so it lives as long as either
// needs it. The lambda has no captures because the lambda object is gone after this statement; its
// parameters live on in the coroutine frame.
std::shared_ptr<Limited> startLimited(Task<void> task, Timers& timers) {
  auto limited = std::make_shared<Limited>();
  spawn([](Task<void> inner, std::shared_ptr<Limited> out) -> Task<void> {
    try {
      co_await inner;
    } catch (const std::exception& error) {
      out->failure = error.what();
    }
    // Set on success, failure and time-out alike, so an empty failure text with this flag does not
    // say whether the work itself was finished.
    out->completed = true;
  }(withTimeLimit(std::move(task), timers, 10s), limited));
  return limited;
}

Task<void> workFor(VirtualClock& clock, std::chrono::milliseconds duration, bool* done,
                   bool fails) {
  // The flag is set before a possible throw, so it shows that the work ran to its end even when it
  // fails.
  co_await clock.delay(duration);
  *done = true;
  if (fails) throw std::runtime_error("set-up failed");
}

class TimeLimitTest : public ::testing::Test {
 protected:
  // A handler set by a test refers to that test's locals and must not outlive it.
  void TearDown() override { setUnhandledExceptionHandler({}); }
  VirtualClock clock_;
  VirtualClock otherClock_;  // the task's own time, independent of the limit
};

TEST_F(TimeLimitTest, ATaskWithinTheLimitCompletesItWithItsOutcome) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failing" : "succeeding");
    bool done = false;
    std::shared_ptr<Limited> limited = startLimited(workFor(clock_, 3s, &done, fails), clock_);
    // The work takes 3 s, so it is still open at 2999 ms and completes with the next millisecond,
    // long before the limit of 10 s.
    clock_.advanceBy(2999ms);
    EXPECT_FALSE(limited->completed);
    clock_.advanceBy(1ms);
    EXPECT_TRUE(done);
    EXPECT_TRUE(limited->completed);
    EXPECT_EQ(limited->failure, fails ? "set-up failed" : "");
    EXPECT_EQ(clock_.pendingTimerCount(), 0u) << "the limit's timer outlived the task";
  }
}

TEST_F(TimeLimitTest, AtTheLimitItCompletesAndTheTaskGoesOnWhoseLaterFailureIsUnhandled) {
  std::vector<std::string> unhandled;
  setUnhandledExceptionHandler(
      [&](std::exception_ptr error) { unhandled.push_back(describeException(error)); });
  bool done = false;
  // The work waits on the other clock, so moving the limit's clock by 10 s cannot finish it.
  std::shared_ptr<Limited> limited = startLimited(workFor(otherClock_, 1h, &done, true), clock_);

  clock_.advanceBy(10s);
  EXPECT_TRUE(limited->completed);
  // Reaching the limit is not reported as an error; the waiter simply goes on while the work is
  // still open.
  EXPECT_EQ(limited->failure, "");
  EXPECT_FALSE(done);

  // Nobody awaits the task any more, so its exception has no caller to go to and ends in the
  // handler.
  otherClock_.advanceBy(1h);
  EXPECT_TRUE(done);
  EXPECT_EQ(unhandled, std::vector<std::string>{"set-up failed"});
}

TEST_F(TimeLimitTest, ATaskThatEndsBeforeItsFirstWaitCompletesAtOnce) {
  std::shared_ptr<Limited> limited = startLimited([]() -> Task<void> { co_return; }(), clock_);
  EXPECT_TRUE(limited->completed);
  EXPECT_EQ(clock_.pendingTimerCount(), 0u);
}

}  // namespace
}  // namespace brimlode::platform
