#pragma once

#include <functional>
#include <utility>

#include "platform/subscription.h"

namespace brimlode::shell {

// A subscription that passes a notification on only when a value projected from the notifier has
// changed since the last one: a screen that depends on one field is not rebuilt by the others.
// The listener gets the value before and the value now.
template <typename Value>
class SelectiveWatch {
 public:
  using Listener = std::function<void(const Value& before, const Value& now)>;

  // `subscribe` registers a plain change listener with the notifier (for example
  // `[&](auto l) { return service.addListener(std::move(l)); }`).
  template <typename Subscribe>
  SelectiveWatch(Subscribe&& subscribe, std::function<Value()> project, Listener listener)
      : project_(std::move(project)), listener_(std::move(listener)), value_(project_()) {
    subscription_ = subscribe([this] { check(); });
  }
  SelectiveWatch(const SelectiveWatch&) = delete;
  SelectiveWatch& operator=(const SelectiveWatch&) = delete;

  const Value& value() const { return value_; }

 private:
  void check() {
    Value now = project_();
    if (now == value_) return;
    Value before = std::exchange(value_, now);
    listener_(before, value_);
  }

  std::function<Value()> project_;
  Listener listener_;
  Value value_;
  platform::Subscription subscription_;
};

}  // namespace brimlode::shell
