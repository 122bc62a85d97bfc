/*
 * Checks that a function handed to a worker runs on another thread and that its result or
 * exception comes back to the awaiting coroutine on the main thread. Each test runs once for a
 * dedicated thread and once for the thread pool. The worker task is created first and then driven
 * by runUntilComplete, since the main loop must turn for the coroutine to resume. Refused starts
 * are simulated by a switch that is kept per mechanism.
 */
#include "platform/async/worker.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "tests/support/main_loop.h"

namespace brimlode::platform {
namespace {

using testing::runUntilComplete;

class WorkerTest : public ::testing::TestWithParam<WorkerMechanism> {
 protected:
  // The switch is set outside the test object, so without this reset a refused start would carry
  // over into later tests.
  void TearDown() override { setWorkerStartFailsForTesting(GetParam(), false); }
};

struct Threads {
  std::thread::id worker;
  std::thread::id resumed;
  int value;
};

Task<Threads> computeOffThread(WorkerMechanism mechanism) {
  Threads threads{};
  // The lambda may write to threads by reference because the coroutine, and with it the variable,
  // stays suspended until the worker is done.
  int value = co_await runInWorker(
      [&threads] {
        threads.worker = std::this_thread::get_id();
        return 6 * 7;
      },
      mechanism);
  // Code after the co_await runs on whichever thread resumes the coroutine, so this records where
  // that happened.
  threads.resumed = std::this_thread::get_id();
  threads.value = value;
  co_return threads;
}

TEST_P(WorkerTest, RunsOffTheMainThreadAndResumesOnIt) {
  Threads threads = runUntilComplete(computeOffThread(GetParam()));
  EXPECT_EQ(threads.value, 42);
  EXPECT_NE(threads.worker, std::this_thread::get_id());
  EXPECT_EQ(threads.resumed, std::this_thread::get_id());
}

TEST_P(WorkerTest, ExceptionOfTheFunctionReachesTheAwaiter) {
  auto task = runInWorker([]() -> int { throw std::invalid_argument("bad input"); }, GetParam());
  EXPECT_THROW(runUntilComplete(std::move(task)), std::invalid_argument);
}

TEST_P(WorkerTest, RefusedStartFailsWithoutRunningTheFunction) {
  setWorkerStartFailsForTesting(GetParam(), true);
  bool ran = false;
  // Creating the task must not throw even though the start will be refused; the error appears only
  // when the task is awaited.
  auto task = runInWorker([&ran] { ran = true; }, GetParam());
  EXPECT_THROW(runUntilComplete(std::move(task)), WorkerUnavailableException);
  EXPECT_FALSE(ran);
}

TEST_P(WorkerTest, MoveOnlyFunctionAndResult) {
  // The captured pointer makes the lambda impossible to copy, and the result cannot be copied
  // either, so both have to be moved all the way through.
  auto task = runInWorker(
      [owned = std::make_unique<int>(7)] { return std::make_unique<int>(*owned * 6); }, GetParam());
  EXPECT_EQ(*runUntilComplete(std::move(task)), 42);
}

TEST_P(WorkerTest, ManyCallsAllComplete) {
  // Each call is awaited before the next one starts, so this checks repeated use and not parallel
  // use. The sum of 1 to 20 is 20 * 21 / 2 = 210.
  auto sum = [](WorkerMechanism mechanism) -> Task<int> {
    int total = 0;
    for (int i = 1; i <= 20; ++i) {
      int part = co_await runInWorker([i] { return i; }, mechanism);
      total += part;
    }
    co_return total;
  };
  EXPECT_EQ(runUntilComplete(sum(GetParam())), 210);
}

INSTANTIATE_TEST_SUITE_P(BothMechanisms, WorkerTest,
                         ::testing::Values(WorkerMechanism::dedicatedThread,
                                           WorkerMechanism::threadPool),
                         [](const auto& info) {
                           // The returned text becomes part of the test's name, where GoogleTest
                           // accepts only letters, digits and underscores.
                           return info.param == WorkerMechanism::dedicatedThread
                                      ? std::string("DedicatedThread")
                                      : std::string("ThreadPool");
                         });

}  // namespace
}  // namespace brimlode::platform
