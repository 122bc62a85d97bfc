#pragma once

#include <functional>

#include "platform/listeners.h"

namespace brimlode::shell {

// The state of one screen's controller. Every change goes through update(), after which the
// screen's view rebuilds from the state.
class ScreenState {
 public:
  void update(const std::function<void()>& change) {
    change();
    changed_.notify();
  }
  platform::Subscription addListener(std::function<void()> listener) {
    return changed_.add(std::move(listener));
  }

 private:
  platform::ListenerList<> changed_;
};

}  // namespace brimlode::shell
