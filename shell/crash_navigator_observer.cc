#include "shell/crash_navigator_observer.h"

#include "shell/crash_reporter.h"

namespace brimlode::shell {

namespace {

const char* stepText(NavigationEvent event) {
  switch (event) {
    case NavigationEvent::push:
      return "push ";
    case NavigationEvent::pop:
      return "pop -> ";
    case NavigationEvent::remove:
      return "remove -> ";
    case NavigationEvent::replace:
      return "replace -> ";
  }
  return "";
}

}  // namespace

void CrashNavigatorObserver::operator()(NavigationEvent event, const Route* route,
                                        const Route* previous) const {
  // A push or a replace leads to the new route, a pop or a removal to the one below.
  const bool toRoute = event == NavigationEvent::push || event == NavigationEvent::replace;
  reporter_->recordNavigation(routeName(toRoute ? route : previous), stepText(event));
}

}  // namespace brimlode::shell
