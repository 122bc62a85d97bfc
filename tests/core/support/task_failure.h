#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/async/spawn.h"
#include "platform/async/task.h"
#include "tests/core/support/read_error.h"
#include "tests/support/main_loop.h"

namespace brimlode::testing {

// The text form of the exception that the task ends with, or "no error".
template <class T>
std::string failureOf(platform::Task<T> task) {
  return errorTextOf([&] { runUntilComplete(std::move(task)); });
}

// A task left running while the test goes on: `done` turns true when it has ended, with the text
// form of its exception in `failure`.
struct RunningTask {
  bool done = false;
  std::string failure = "no error";
};

inline std::shared_ptr<RunningTask> startTask(platform::Task<void> task) {
  auto running = std::make_shared<RunningTask>();
  platform::spawn(
      [](platform::Task<void> inner, std::shared_ptr<RunningTask> out) -> platform::Task<void> {
        try {
          co_await inner;
        } catch (const platform::BrimlodeException& e) {
          out->failure = e.toString();
        } catch (...) {
          out->failure = "other error";
        }
        out->done = true;
      }(std::move(task), running));
  return running;
}

// Runs the main loop until the task has ended; gives its failure.
inline std::string finishTask(const RunningTask& running) {
  iterateMainContextUntil(&running.done);
  return running.failure;
}

}  // namespace brimlode::testing
