#pragma once

#include "platform/async/task.h"

namespace brimlode::shell {

// The on/off state of crash reporting, as the settings page shows and changes it.
class CrashReportingSwitch {
 public:
  virtual ~CrashReportingSwitch() = default;

  virtual bool enabled() const = 0;
  // Stores the state; switching off also drops every report not yet sent.
  virtual platform::Task<void> setEnabled(bool on) = 0;
};

}  // namespace brimlode::shell
