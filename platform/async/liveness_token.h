#pragma once

#include <memory>

namespace brimlode::platform {

// The weak side of a LivenessToken, held by coroutines that may outlive their owner. After every
// co_await they check alive() and stop touching the owner when it is false.
class WeakLivenessToken {
 public:
  WeakLivenessToken() = default;
  bool alive() const { return !owner_.expired(); }

 private:
  friend class LivenessToken;
  explicit WeakLivenessToken(std::weak_ptr<const bool> owner) : owner_(std::move(owner)) {}

  std::weak_ptr<const bool> owner_;
};

// Held by an owner (a screen, a service) for its whole life: its weak tokens turn dead when the
// owner is destroyed or calls revoke().
class LivenessToken {
 public:
  LivenessToken() = default;
  LivenessToken(const LivenessToken&) = delete;
  LivenessToken& operator=(const LivenessToken&) = delete;

  WeakLivenessToken weak() const { return WeakLivenessToken(alive_); }
  void revoke() { alive_.reset(); }

 private:
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace brimlode::platform
