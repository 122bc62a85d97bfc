#pragma once

#include "shell/crash_reporting_switch.h"

namespace brimlode::testing {

// A crash-report switch for screens that only hand the root's services on: it keeps what it is
// set to and sends nothing.
class FixedCrashReporting final : public shell::CrashReportingSwitch {
 public:
  bool enabled() const override { return enabled_; }
  platform::Task<void> setEnabled(bool enabled) override {
    enabled_ = enabled;
    co_return;
  }

 private:
  bool enabled_ = true;
};

}  // namespace brimlode::testing
