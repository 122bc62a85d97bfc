/*
 * Each call asks shown() first: once the screen's liveness is gone, isTopPage() answers false and
 * the two setters do nothing, and the stored pointers are not followed.
 */
#include "shell/screen_context.h"

#include "shell/navigator.h"
#include "shell/route.h"

namespace brimlode::shell {

bool ScreenContext::isTopPage() const {
  return shown() && navigator_ != nullptr && route_ != nullptr && navigator_->topPage() == route_;
}

void ScreenContext::setDismissible(bool dismissible) {
  if (shown() && route_ != nullptr) route_->setDismissible(dismissible);
}

void ScreenContext::setPopGuard(std::function<platform::Task<bool>()> guard) {
  if (shown() && route_ != nullptr) route_->setPopGuard(std::move(guard));
}

}  // namespace brimlode::shell
