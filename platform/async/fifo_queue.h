#pragma once

#include <coroutine>
#include <deque>
#include <type_traits>

#include "platform/async/task.h"

namespace brimlode::platform {

// Runs asynchronous actions strictly one after the other, in the order their tasks start. Each
// action starts only when the previous one has ended, whether it succeeded or failed, and its
// result or exception goes to its own caller. The queue must outlive the tasks it hands out.
class FifoQueue {
 public:
  FifoQueue() = default;
  FifoQueue(const FifoQueue&) = delete;
  FifoQueue& operator=(const FifoQueue&) = delete;

  // `action` is a callable returning a Task; it is called when its turn comes.
  template <class Action>
  auto run(Action action) -> std::invoke_result_t<Action&> {
    co_await Turn(*this);
    TurnRelease release(*this);
    co_return co_await action();
  }

  bool isBusy() const { return busy_; }

 private:
  class Turn {
   public:
    explicit Turn(FifoQueue& queue) : queue_(queue) {}
    bool await_ready() { return queue_.tryTakeTurn(); }
    void await_suspend(std::coroutine_handle<> waiting) { queue_.waiting_.push_back(waiting); }
    void await_resume() const noexcept {}

   private:
    FifoQueue& queue_;
  };

  class TurnRelease {
   public:
    explicit TurnRelease(FifoQueue& queue) : queue_(queue) {}
    TurnRelease(const TurnRelease&) = delete;
    TurnRelease& operator=(const TurnRelease&) = delete;
    ~TurnRelease() { queue_.passTurn(); }

   private:
    FifoQueue& queue_;
  };

  bool tryTakeTurn();
  // Hands the turn to the next waiting caller, which resumes from the main loop.
  void passTurn();

  bool busy_ = false;
  std::deque<std::coroutine_handle<>> waiting_;
};

}  // namespace brimlode::platform
