#pragma once

#include <chrono>
#include <string>

#include "core/enumerations.h"

namespace brimlode::core {

// The shared notification bar at the bottom of the window, as the handlers of the core see it.
class SnackNotifier {
 public:
  virtual ~SnackNotifier() = default;
  virtual void showSnack(const std::string& message, SnackType type,
                         std::chrono::milliseconds duration) = 0;
};

}  // namespace brimlode::core
