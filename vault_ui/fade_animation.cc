/*
 * Moves a value between 0 and 1 with a periodic timer, adding a fixed step of time per tick until
 * the duration is reached.
 */
#include "vault_ui/fade_animation.h"

#include <algorithm>

#include "shell/animation_curves.h"

namespace brimlode::vault_ui {

void FadeAnimation::run(bool forward, std::function<void()> done) {
  forward_ = forward;
  done_ = std::move(done);
  elapsed_ = std::chrono::milliseconds{0};
  timer_ = timers_.startPeriodic(kStep, [this] { step(); });
}

void FadeAnimation::stop() {
  timer_ = {};
  done_ = {};
}

void FadeAnimation::step() {
  // The cap makes the last step land exactly on the end: for 200 ms, the thirteenth step gives 200
  // and not 208.
  elapsed_ = std::min(elapsed_ + kStep, duration_);
  const double t = static_cast<double>(elapsed_.count()) / static_cast<double>(duration_.count());
  const double eased = shell::easeInOut(t);
  value_ = forward_ ? eased : 1.0 - eased;
  if (changed_) changed_();
  if (elapsed_ < duration_) return;
  timer_ = {};
  // Moved out before the call, so that a callback which starts a new run does not have its timer
  // or callback cleared afterwards.
  std::function<void()> done = std::move(done_);
  done_ = {};
  if (done) done();
}

}  // namespace brimlode::vault_ui
