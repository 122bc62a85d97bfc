#pragma once

#include <functional>

#include "platform/listeners.h"

namespace brimlode::platform {

// The application's life-cycle as the window reports it.
enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

// Where life-cycle changes come from.
class AppLifecycle {
 public:
  virtual ~AppLifecycle() = default;
  virtual Subscription onStateChanged(std::function<void(AppLifecycleState)> listener) = 0;
};

}  // namespace brimlode::platform
