/*
 * Passes each state given to change() on to the listeners registered through onStateChanged(). The
 * state itself is not stored here, so there is no current state to ask for.
 */
#pragma once

#include "platform/app_lifecycle.h"
#include "platform/listeners.h"

namespace brimlode::testing {

// A window life-cycle that the test drives.
class FakeAppLifecycle final : public platform::AppLifecycle {
 public:
  platform::Subscription onStateChanged(
      std::function<void(platform::AppLifecycleState)> listener) override {
    return listeners_.add(std::move(listener));
  }
  void change(platform::AppLifecycleState state) { listeners_.notify(state); }
  size_t watchers() const { return listeners_.size(); }

 private:
  platform::ListenerList<platform::AppLifecycleState> listeners_;
};

}  // namespace brimlode::testing
