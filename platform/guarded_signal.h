#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/subscription.h"

namespace brimlode::platform {

// A list of listeners. Listeners may be added or removed while a notification runs; one that is
// removed meanwhile is not called any more. What a listener throws goes to `reportError`, so that
// one failing listener never stops the others or the notifier. Header-only, so that the engine
// can use it without linking the platform library.
template <void (*reportError)(std::exception_ptr) noexcept, typename... Args>
class GuardedSignal {
 public:
  using Listener = std::function<void(Args...)>;

  Subscription add(Listener listener) {
    auto slot = std::make_shared<Slot>(Slot{std::move(listener), true});
    slots_->push_back(slot);
    std::weak_ptr<SlotList> weakSlots = slots_;
    return Subscription([weakSlots, slot] {
      slot->active = false;
      if (auto slots = weakSlots.lock()) slots->remove(slot);
    });
  }

  void notify(Args... args) const {
    std::vector<std::shared_ptr<Slot>> snapshot(slots_->begin(), slots_->end());
    for (const auto& slot : snapshot) {
      if (!slot->active) continue;
      try {
        slot->listener(args...);
      } catch (...) {
        reportError(std::current_exception());
      }
    }
  }

  std::size_t size() const { return slots_->size(); }

 private:
  struct Slot {
    Listener listener;
    bool active;
  };
  using SlotList = std::list<std::shared_ptr<Slot>>;
  std::shared_ptr<SlotList> slots_ = std::make_shared<SlotList>();
};

}  // namespace brimlode::platform
