/*
 * Checks how a task starts, passes on its value or exception, and what happens when nobody awaits
 * it. A task's body runs only once it is awaited or spawned, and a trace of strings shows when
 * that was. Awaited failures travel up to the awaiter, while those of spawned tasks end in the
 * process-wide handler, which a test must reset after use.
 */
#include "platform/async/task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"
#include "tests/support/main_loop.h"

namespace brimlode::platform {
namespace {

using testing::runUntilComplete;

Task<int> answer(std::vector<std::string>* trace) {
  trace->push_back("answer");
  co_return 42;
}

Task<int> failing() {
  // The co_return below is never reached, but it makes this function a coroutine. The exception is
  // therefore raised when the task runs and not when it is created.
  throw std::runtime_error("boom");
  co_return 0;
}

Task<std::string> nested(std::vector<std::string>* trace) {
  int value = co_await answer(trace);
  trace->push_back("nested");
  co_return std::to_string(value);
}

TEST(TaskTest, IsLazyAndHandsItsValueToTheAwaiter) {
  std::vector<std::string> trace;
  Task<std::string> task = nested(&trace);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(runUntilComplete(std::move(task)), "42");
  EXPECT_EQ(trace, (std::vector<std::string>{"answer", "nested"}));
}

TEST(TaskTest, ExceptionsPropagateThroughAwaiters) {
  auto outer = []() -> Task<void> {
    int value = co_await failing();
    (void)value;
  };
  EXPECT_THROW(runUntilComplete(outer()), std::runtime_error);
}

TEST(TaskTest, VoidTaskCompletes) {
  int runs = 0;
  auto count = [](int* counter) -> Task<void> {
    ++*counter;
    co_return;
  };
  runUntilComplete(count(&runs));
  EXPECT_EQ(runs, 1);
}

TEST(SpawnTest, EscapedExceptionReachesTheOneHandler) {
  std::vector<std::string> seen;
  setUnhandledExceptionHandler(
      [&seen](std::exception_ptr error) { seen.push_back(describeException(error)); });
  // No main loop is run here, so both spawned tasks must finish within the spawn call itself. The
  // second one shows that an escaped exception does not stop later tasks.
  spawn(failing());
  std::vector<std::string> trace;
  spawn(answer(&trace));
  // The handler refers to the local vector, so it is removed before that goes out of scope.
  setUnhandledExceptionHandler({});
  EXPECT_EQ(seen, std::vector<std::string>{"boom"});
  EXPECT_EQ(trace, std::vector<std::string>{"answer"});
}

}  // namespace
}  // namespace brimlode::platform
