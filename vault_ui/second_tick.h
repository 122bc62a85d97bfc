#pragma once

#include <functional>

#include "platform/async/timers.h"
#include "platform/clock.h"
#include "platform/listeners.h"
#include "platform/subscription.h"

namespace brimlode::vault_ui {

// One tick per whole second of the clock, shared by everything on a page that counts seconds
// (codes and their rings), so that a ring and its code never change a second apart. The first
// tick falls on the next whole second, then one every second. Stops when destroyed.
class SecondTick {
 public:
  SecondTick(const platform::Clock& clock, platform::Timers& timers);
  SecondTick(const SecondTick&) = delete;
  SecondTick& operator=(const SecondTick&) = delete;

  platform::Subscription addListener(std::function<void()> listener) {
    return listeners_.add(std::move(listener));
  }

 private:
  void startEverySecond();

  platform::Timers& timers_;
  platform::ListenerList<> listeners_;
  platform::TimerHandle timer_;
};

}  // namespace brimlode::vault_ui
