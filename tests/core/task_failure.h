#pragma once

#include <string>
#include <utility>

#include "platform/async/task.h"
#include "tests/core/read_error.h"
#include "tests/support/main_loop.h"

namespace brimlode::testing {

// The text form of the exception that the task ends with, or "no error".
template <class T>
std::string failureOf(platform::Task<T> task) {
  return errorTextOf([&] { runUntilComplete(std::move(task)); });
}

}  // namespace brimlode::testing
