#include "shell/screen_context.h"

#include "shell/route.h"

namespace brimlode::shell {

void ScreenContext::setDismissible(bool dismissible) {
  if (shown() && route_ != nullptr) route_->setDismissible(dismissible);
}

}  // namespace brimlode::shell
