#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <glib.h>

#include "platform/async/spawn.h"
#include "platform/async/task.h"
#include "platform/brimlode_exception.h"

namespace brimlode::testing {

// Runs every main-context source that is ready now, without blocking.
void drainMainContext();

// Iterates the default main context until *done is true, giving up with std::runtime_error
// after a generous real-time limit so that a lost wake-up fails the test instead of hanging it.
void iterateMainContextUntil(const bool* done);

// Iterates the default main context as long as `condition` holds, with the same limit.
void iterateMainContextWhile(const std::function<bool()>& condition);

// A task started by startTracked: whether it ended, its value or its failure.
template <class T>
struct StartedTask {
  bool done = false;
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
  std::exception_ptr error;

  // The text form of the failure ("PellixCloudException: ..."), "" when the task succeeded.
  std::string failure() const {
    if (!error) return "";
    try {
      std::rethrow_exception(error);
    } catch (const platform::BrimlodeException& own) {
      return own.toString();
    } catch (const std::exception& other) {
      return other.what();
    }
  }
};

// Starts the task without waiting; the test runs the main context and looks at the outcome.
template <class T>
std::shared_ptr<StartedTask<T>> startTracked(platform::Task<T> task) {
  auto outcome = std::make_shared<StartedTask<T>>();
  platform::spawn(
      [](platform::Task<T> inner, std::shared_ptr<StartedTask<T>> out) -> platform::Task<void> {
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
  return outcome;
}

// Starts the task and runs the default main context until it ends; gives its value or rethrows.
template <class T>
T runUntilComplete(platform::Task<T> task) {
  std::shared_ptr<StartedTask<T>> outcome = startTracked(std::move(task));
  iterateMainContextUntil(&outcome->done);
  if (outcome->error) std::rethrow_exception(outcome->error);
  if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

}  // namespace brimlode::testing
