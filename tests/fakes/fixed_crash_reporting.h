#pragma once

#include <stdexcept>
#include <vector>

#include "shell/crash_reporting_switch.h"

namespace brimlode::testing {

// A crash-report switch for screens that only hand the root's services on: it keeps what it is
// set to and sends nothing. It records each change, and the test can make the next one fail.
class FixedCrashReporting final : public shell::CrashReportingSwitch {
 public:
  bool enabled() const override { return enabled_; }
  platform::Task<void> setEnabled(bool enabled) override {
    if (failNext) {
      failNext = false;
      throw std::runtime_error("crash reporting not stored");
    }
    enabled_ = enabled;
    changes.push_back(enabled);
    co_return;
  }

  bool failNext = false;
  std::vector<bool> changes;

 private:
  bool enabled_ = true;
};

}  // namespace brimlode::testing
