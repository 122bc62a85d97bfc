#pragma once

#include "platform/app_lifecycle.h"

namespace brimlode::platform {

// The life-cycle of the program window as the UI engine tracks it.
class EngineAppLifecycle final : public AppLifecycle {
 public:
  Subscription onStateChanged(std::function<void(AppLifecycleState)> listener) override;
};

}  // namespace brimlode::platform
