#pragma once

#include <functional>

#include "platform/listeners.h"

namespace brimlode::core {

// The application's life-cycle as the window reports it.
enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

// Where life-cycle changes come from; the UI engine's life-cycle signal feeds it.
class AppLifecycle {
 public:
  virtual ~AppLifecycle() = default;
  virtual platform::Subscription onStateChanged(
      std::function<void(AppLifecycleState)> listener) = 0;
};

}  // namespace brimlode::core
