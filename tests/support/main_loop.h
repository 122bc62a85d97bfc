#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include <glib.h>

#include "platform/async/spawn.h"
#include "platform/async/task.h"

namespace brimlode::testing {

// Runs every main-context source that is ready now, without blocking.
void drainMainContext();

// Iterates the default main context until *done is true, giving up with std::runtime_error
// after a generous real-time limit so that a lost wake-up fails the test instead of hanging it.
void iterateMainContextUntil(const bool* done);

// Iterates the default main context as long as `condition` holds, with the same limit.
void iterateMainContextWhile(const std::function<bool()>& condition);

// Starts the task and runs the default main context until it ends; gives its value or rethrows.
template <class T>
T runUntilComplete(platform::Task<T> task) {
  struct Outcome {
    bool done = false;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
  };
  auto outcome = std::make_shared<Outcome>();
  platform::spawn(
      [](platform::Task<T> inner, std::shared_ptr<Outcome> out) -> platform::Task<void> {
        try {
          if constexpr (std::is_void_v<T>) {
            co_await inner;
          } else {
            T value = co_await inner;
            out->value.emplace(std::move(value));
          }
        } catch (...) {
          out->error = std::current_exception();
        }
        out->done = true;
      }(std::move(task), outcome));
  iterateMainContextUntil(&outcome->done);
  if (outcome->error) std::rethrow_exception(outcome->error);
  if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

}  // namespace brimlode::testing
