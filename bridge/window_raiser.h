#pragma once

#include "platform/async/task.h"

namespace brimlode::bridge {

// Brings the program's window to the front, so that the user sees the prompt a request of the
// extension opens.
class WindowRaiser {
 public:
  virtual ~WindowRaiser() = default;
  virtual platform::Task<void> raise() = 0;
};

}  // namespace brimlode::bridge
