#include "platform/async/time_limit.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

#include "platform/async/spawn.h"

namespace brimlode::platform {

namespace {

// What the task and the limit share.
struct Race {
  bool finished = false;
  bool limitPassed = false;
  std::exception_ptr error;
  std::coroutine_handle<> waiting;
};

Task<void> runInRace(Task<void> task, std::shared_ptr<Race> race) {
  std::exception_ptr error;
  try {
    co_await task;
  } catch (...) {
    error = std::current_exception();
  }
  race->finished = true;
  if (race->limitPassed) {
    if (error) std::rethrow_exception(error);
    co_return;
  }
  race->error = error;
  if (std::coroutine_handle<> waiting = std::exchange(race->waiting, {})) waiting.resume();
}

class FirstOfTaskAndLimit {
 public:
  FirstOfTaskAndLimit(std::shared_ptr<Race> race, Timers& timers, std::chrono::milliseconds limit)
      : race_(std::move(race)), timers_(timers), limit_(limit) {}

  bool await_ready() const noexcept { return race_->finished; }
  void await_suspend(std::coroutine_handle<> waiting) {
    race_->waiting = waiting;
    timer_ = timers_.startOneShot(limit_, [race = race_] {
      race->limitPassed = true;
      if (std::coroutine_handle<> waiting = std::exchange(race->waiting, {})) waiting.resume();
    });
  }
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<Race> race_;
  Timers& timers_;
  std::chrono::milliseconds limit_;
  TimerHandle timer_;
};

}  // namespace

Task<void> withTimeLimit(Task<void> task, Timers& timers, std::chrono::milliseconds limit) {
  auto race = std::make_shared<Race>();
  spawn(runInRace(std::move(task), race));
  co_await FirstOfTaskAndLimit(race, timers, limit);
  if (race->finished && race->error) std::rethrow_exception(race->error);
}

}  // namespace brimlode::platform
