#pragma once

#include "shell/navigator.h"

namespace brimlode::shell {

class CrashReporter;

// Tells the crash reporter about every navigation step: the screen it leads to becomes the
// current screen, and the step a breadcrumb ("push x", "pop -> x", "remove -> x", "replace -> x").
class CrashNavigatorObserver {
 public:
  explicit CrashNavigatorObserver(CrashReporter& reporter) : reporter_(&reporter) {}

  void operator()(NavigationEvent event, const Route* route, const Route* previous) const;

 private:
  CrashReporter* reporter_;
};

}  // namespace brimlode::shell
