#pragma once

#include <functional>
#include <optional>

#include "platform/subscription.h"
#include "shell/app_theme.h"

namespace brimlode::shell {

// The brightness the desktop asks applications for, followed while the program runs.
class PlatformBrightness {
 public:
  virtual ~PlatformBrightness() = default;

  // Nothing when the desktop states no preference.
  virtual std::optional<Brightness> brightness() const = 0;
  // Called after the brightness changed.
  virtual platform::Subscription addListener(std::function<void()> listener) = 0;
};

}  // namespace brimlode::shell
