#pragma once

#include <optional>

#include "platform/listeners.h"
#include "shell/platform_brightness.h"

namespace brimlode::testing {

// A desktop brightness the test sets.
class FakePlatformBrightness final : public shell::PlatformBrightness {
 public:
  std::optional<shell::Brightness> brightness() const override { return brightness_; }
  platform::Subscription addListener(std::function<void()> listener) override {
    return listeners_.add(std::move(listener));
  }
  void set(std::optional<shell::Brightness> brightness) {
    brightness_ = brightness;
    listeners_.notify();
  }

 private:
  std::optional<shell::Brightness> brightness_;
  platform::ListenerList<> listeners_;
};

}  // namespace brimlode::testing
