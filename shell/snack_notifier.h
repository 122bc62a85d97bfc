#pragma once

#include <chrono>
#include <string>

#include "core/records/enumerations.h"

namespace brimlode::shell {

// The shared notification bar at the bottom of the window, as the handlers of the core see it.
class SnackNotifier {
 public:
  virtual ~SnackNotifier() = default;
  virtual void showSnack(const std::string& message, core::SnackType type,
                         std::chrono::milliseconds duration) = 0;
};

}  // namespace brimlode::shell
