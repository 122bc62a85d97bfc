/*
 * Ties a cancel function to an object's lifetime: moving hands the function on, and reset(), the
 * destructor or an assignment over it runs it.
 */
#pragma once

#include <functional>
#include <utility>

namespace brimlode::platform {

// Ends a listener registration when destroyed (or on reset()).
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  // A moved-from std::function has an unspecified value, so exchange empties it explicitly;
  // otherwise both objects might cancel.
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
    // The member is emptied before the call, so a cancel function that leads back to reset() finds
    // nothing and does not run twice.
    if (auto cancel = std::exchange(cancel_, {})) cancel();
  }

 private:
  std::function<void()> cancel_;
};

}  // namespace brimlode::platform
