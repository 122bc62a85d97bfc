#pragma once

#include <functional>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "engine/callback_guard.h"

namespace brimlode::engine {

// Ends a listener registration when destroyed (or on reset()).
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      cancel_ = std::exchange(other.cancel_, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  void reset() {
    if (auto cancel = std::exchange(cancel_, {})) cancel();
  }

 private:
  std::function<void()> cancel_;
};

// A list of listeners. Listeners may subscribe or unsubscribe while an emission runs; one that is
// removed during an emission is not called afterwards. Each listener runs guarded.
template <typename... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  Subscription subscribe(Listener listener) {
    auto slot = std::make_shared<Slot>(Slot{std::move(listener), true});
    slots_->push_back(slot);
    std::weak_ptr<SlotList> weakSlots = slots_;
    return Subscription([weakSlots, slot] {
      slot->active = false;
      if (auto slots = weakSlots.lock()) slots->remove(slot);
    });
  }

  void emit(Args... args) const {
    std::vector<std::shared_ptr<Slot>> snapshot(slots_->begin(), slots_->end());
    for (const auto& slot : snapshot) {
      if (slot->active) guardCallback(slot->listener, args...);
    }
  }

 private:
  struct Slot {
    Listener listener;
    bool active;
  };
  using SlotList = std::list<std::shared_ptr<Slot>>;
  std::shared_ptr<SlotList> slots_ = std::make_shared<SlotList>();
};

}  // namespace brimlode::engine
