#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/async/task.h"
#include "platform/brimlode_exception.h"

namespace brimlode::platform {

// The two independent ways of running a function off the main thread, so that a caller can fall
// back to the other one when one cannot start.
enum class WorkerMechanism {
  dedicatedThread,  // a new std::thread for the one call
  threadPool,       // the process-wide GLib thread pool
};

std::string workerMechanismName(WorkerMechanism mechanism);

// The mechanism could not take the function; the function did not run.
class WorkerUnavailableException : public BrimlodeException {
 public:
  using BrimlodeException::BrimlodeException;
  std::string typeName() const override { return "WorkerUnavailableException"; }
};

// Test seam: while set, starting a job on the mechanism fails with WorkerUnavailableException.
void setWorkerStartFailsForTesting(WorkerMechanism mechanism, bool fails);

namespace detail {

// Runs `work` on a worker of the mechanism, then `done` on the main context. Throws
// WorkerUnavailableException when the mechanism cannot take the job; `work` must not throw.
void startWorkerJob(WorkerMechanism mechanism, std::function<void()> work,
                    std::function<void()> done);

// The function and its outcome. The function may be move-only; it runs and ends on the worker.
template <class Function>
class WorkerCall {
 public:
  using Result = std::invoke_result_t<Function&>;

  explicit WorkerCall(Function function) : function_(std::move(function)) {}

  void run() noexcept {
    try {
      if constexpr (std::is_void_v<Result>) {
        (*function_)();
      } else {
        result_.emplace((*function_)());
      }
    } catch (...) {
      error_ = std::current_exception();
    }
    function_.reset();
  }

  void fail(std::exception_ptr error) { error_ = error; }

  Result result() {
    if (error_) std::rethrow_exception(error_);
    if constexpr (!std::is_void_v<Result>) return std::move(*result_);
  }

 private:
  std::optional<Function> function_;
  std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> result_{};
  std::exception_ptr error_;
};

template <class Function>
class WorkerAwaiter {
 public:
  WorkerAwaiter(WorkerMechanism mechanism, Function function)
      : mechanism_(mechanism), call_(std::make_shared<WorkerCall<Function>>(std::move(function))) {}

  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> awaiting) {
    try {
      startWorkerJob(
          mechanism_, [call = call_] { call->run(); }, [awaiting] { awaiting.resume(); });
      return true;
    } catch (...) {
      call_->fail(std::current_exception());
      return false;
    }
  }
  auto await_resume() { return call_->result(); }

 private:
  WorkerMechanism mechanism_;
  std::shared_ptr<WorkerCall<Function>> call_;
};

}  // namespace detail

// Runs `function` on a worker thread and resumes the awaiting coroutine on the main context with
// its result or its exception. The function (which may be move-only) must share nothing mutable
// with the main loop. A mechanism that cannot start gives WorkerUnavailableException.
template <class Function>
auto runInWorker(Function function, WorkerMechanism mechanism = WorkerMechanism::dedicatedThread)
    -> Task<std::invoke_result_t<Function&>> {
  co_return co_await detail::WorkerAwaiter<Function>(mechanism, std::move(function));
}

// runInWorker on a dedicated thread, else on the thread pool, else (blocking the loop) on the
// main thread itself: for work that must be done either way. The function is copied for each try.
template <class Function>
auto runOffMainLoop(Function function) -> Task<std::invoke_result_t<Function&>> {
  for (WorkerMechanism mechanism :
       {WorkerMechanism::dedicatedThread, WorkerMechanism::threadPool}) {
    try {
      co_return co_await detail::WorkerAwaiter<Function>(mechanism, function);
    } catch (const WorkerUnavailableException&) {
      // The next way runs it.
    }
  }
  co_return function();
}

}  // namespace brimlode::platform
