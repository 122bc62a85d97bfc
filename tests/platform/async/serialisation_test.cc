/*
 * Checks that queued actions run one at a time, that callers during a run share it, and that a
 * coroutine can find out that its owner has gone. Actions are coroutines that wait on a virtual
 * clock and write to a log, so the log shows the exact order of starts and ends. Small caller
 * coroutines are spawned and store the result or the error text for the test to read. Time moves
 * only when a test advances it, and hand-overs posted to the main context run only when that is
 * drained.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/fifo_queue.h"
#include "platform/async/liveness_token.h"
#include "platform/async/single_flight.h"
#include "platform/async/spawn.h"
#include "tests/support/main_loop.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::platform {
namespace {

using namespace std::chrono_literals;
using testing::drainMainContext;
using testing::VirtualClock;

// An action that logs its start and end and takes `duration` of virtual time.
Task<std::string> step(VirtualClock* clock, std::vector<std::string>* log, std::string name,
                       std::chrono::milliseconds duration, bool fails) {
  log->push_back(name + " start");
  co_await clock->delay(duration);
  log->push_back(name + " end");
  // Thrown after the end is logged, so a failing action leaves the same trace as a successful one.
  if (fails) throw std::runtime_error(name + " failed");
  co_return name + " result";
}

// Runs a queued step and stores what its caller got.
Task<void> callQueue(FifoQueue* queue, VirtualClock* clock, std::vector<std::string>* log,
                     std::string name, std::chrono::milliseconds duration, bool fails,
                     std::string* outcome) {
  try {
    // The queue may call the lambda long after this line, so it holds copies. The step takes the
    // name by value, which keeps it alive in the step's own coroutine frame.
    Task<std::string> queued = queue->run([=] { return step(clock, log, name, duration, fails); });
    *outcome = co_await queued;
  } catch (const std::runtime_error& e) {
    *outcome = e.what();
  }
}

// Advances virtual time in small steps, running posted hand-overs between them.
void runFor(VirtualClock& clock, std::chrono::milliseconds total) {
  // A single large advance would use up all the time before the next action had been handed its
  // turn. In steps of 10 ms an action starts close to the moment the one before it ended.
  for (auto elapsed = 0ms; elapsed < total; elapsed += 10ms) {
    drainMainContext();
    clock.advanceBy(10ms);
  }
  // Delivers the hand-overs that the last advance posted.
  drainMainContext();
}

TEST(FifoQueueTest, RunsActionsOneAfterAnotherEvenAfterAFailure) {
  VirtualClock clock;
  FifoQueue queue;
  std::vector<std::string> log;
  std::string first, second, third;
  // The first action is the longest and the second the shortest, so without queueing b would end
  // before a. Together they need 100 + 10 + 50 = 160 ms, well within the 500 ms given.
  spawn(callQueue(&queue, &clock, &log, "a", 100ms, true, &first));
  spawn(callQueue(&queue, &clock, &log, "b", 10ms, false, &second));
  spawn(callQueue(&queue, &clock, &log, "c", 50ms, false, &third));
  EXPECT_TRUE(queue.isBusy());
  runFor(clock, 500ms);

  EXPECT_EQ(log,
            (std::vector<std::string>{"a start", "a end", "b start", "b end", "c start", "c end"}));
  EXPECT_EQ(first, "a failed");
  EXPECT_EQ(second, "b result");
  EXPECT_EQ(third, "c result");
  EXPECT_FALSE(queue.isBusy());
}

Task<void> callFlight(SingleFlight<std::string>* flight, VirtualClock* clock,
                      std::vector<std::string>* log, std::string name, bool fails,
                      std::string* outcome) {
  try {
    Task<std::string> shared = flight->run([=] { return step(clock, log, name, 100ms, fails); });
    *outcome = co_await shared;
  } catch (const std::runtime_error& e) {
    *outcome = e.what();
  }
}

TEST(SingleFlightTest, CallersDuringARunShareItsOutcome) {
  struct Case {
    bool fails;
    std::string expected;
  };
  for (const Case& c : {Case{false, "first result"}, Case{true, "first failed"}}) {
    VirtualClock clock;
    SingleFlight<std::string> flight;
    std::vector<std::string> log;
    std::string one, two, later;
    spawn(callFlight(&flight, &clock, &log, "first", c.fails, &one));
    spawn(callFlight(&flight, &clock, &log, "second", c.fails, &two));
    runFor(clock, 200ms);
    // The second caller's own function is never started; it only receives what the first run
    // produced, be it a value or an exception.
    EXPECT_EQ(log, (std::vector<std::string>{"first start", "first end"}));
    EXPECT_EQ(one, c.expected);
    EXPECT_EQ(two, c.expected);

    // An outcome is shared only while its run lasts. A call after that starts afresh, even when
    // the run before it failed.
    spawn(callFlight(&flight, &clock, &log, "later", false, &later));
    EXPECT_TRUE(flight.inFlight());
    runFor(clock, 200ms);
    EXPECT_EQ(later, "later result");
    EXPECT_FALSE(flight.inFlight());
  }
}

TEST(LivenessTokenTest, WaitingCoroutineSeesItsOwnerGone) {
  VirtualClock clock;
  struct Owner {
    LivenessToken liveness;
    int updates = 0;
  };
  // Everything arrives as parameters, which are copied into the coroutine frame, whereas captures
  // would stay in the lambda object. The weak token is taken before the wait because the owner may
  // not be touched afterwards until the token says it is alive.
  auto refresh = [](VirtualClock* timers, Owner* owner) -> Task<void> {
    WeakLivenessToken alive = owner->liveness.weak();
    co_await timers->delay(1000ms);
    if (!alive.alive()) co_return;
    ++owner->updates;
  };
  auto kept = std::make_unique<Owner>();
  auto dropped = std::make_unique<Owner>();
  spawn(refresh(&clock, kept.get()));
  spawn(refresh(&clock, dropped.get()));
  // The owner goes while its coroutine is still waiting; on resuming, that coroutine reads only
  // the weak token in its own frame.
  dropped.reset();
  clock.advanceBy(1000ms);
  EXPECT_EQ(kept->updates, 1);

  WeakLivenessToken weak = kept->liveness.weak();
  // Revoking ends the liveness although the owner itself still exists.
  kept->liveness.revoke();
  EXPECT_FALSE(weak.alive());
}

}  // namespace
}  // namespace brimlode::platform
