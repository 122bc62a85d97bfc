#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/async/main_context.h"
#include "platform/async/task.h"

namespace brimlode::platform {

// Shares one running action among its callers: a call made while an earlier one is still running
// does not start the action again but gets that run's result or exception. Once the run has
// ended, the next call starts a new one. The guard must outlive the tasks it hands out.
template <class T>
class SingleFlight {
 public:
  SingleFlight() = default;
  SingleFlight(const SingleFlight&) = delete;
  SingleFlight& operator=(const SingleFlight&) = delete;

  // `action` is a callable returning Task<T>; it is called only when no run is in flight.
  template <class Action>
  Task<T> run(Action action) {
    if (std::shared_ptr<Flight> running = current_) {
      co_return co_await Join(running);
    }
    auto flight = std::make_shared<Flight>();
    current_ = flight;
    try {
      if constexpr (std::is_void_v<T>) {
        co_await action();
      } else {
        T value = co_await action();
        flight->value.emplace(std::move(value));
      }
    } catch (...) {
      flight->error = std::current_exception();
    }
    current_.reset();
    flight->land();
    co_return flight->result();
  }

  bool inFlight() const { return current_ != nullptr; }

 private:
  struct Flight {
    bool landed = false;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> joined;

    void land() {
      landed = true;
      for (std::coroutine_handle<> waiting : joined) {
        postToMainContext([waiting] { waiting.resume(); });
      }
      joined.clear();
    }
    T result() const {
      if (error) std::rethrow_exception(error);
      if constexpr (!std::is_void_v<T>) return *value;
    }
  };

  class Join {
   public:
    explicit Join(std::shared_ptr<Flight> flight) : flight_(std::move(flight)) {}
    bool await_ready() const noexcept { return flight_->landed; }
    void await_suspend(std::coroutine_handle<> waiting) { flight_->joined.push_back(waiting); }
    T await_resume() const { return flight_->result(); }

   private:
    std::shared_ptr<Flight> flight_;
  };

  std::shared_ptr<Flight> current_;
};

}  // namespace brimlode::platform
