#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/listeners.h"

namespace brimlode::shell {

// Consecutive failed refreshes of the biometric keys after password unlocks and the warning they
// lead to. It lives as long as the lockout, not as long as one unlock screen: every unlock
// replaces the screen, and a count kept there would start again at 0 each time.
class BiometricRefreshStatus {
 public:
  int failures() const { return failures_; }
  const std::optional<std::string>& warning() const { return warning_; }

  void set(int failures, std::optional<std::string> warning) {
    failures_ = failures;
    warning_ = std::move(warning);
    changed_.notify();
  }
  platform::Subscription addListener(std::function<void()> listener) {
    return changed_.add(std::move(listener));
  }

 private:
  int failures_ = 0;
  std::optional<std::string> warning_;
  platform::ListenerList<> changed_;
};

}  // namespace brimlode::shell
