#pragma once

#include <optional>
#include <stdexcept>
#include <vector>

#include "shell/crash_reporting_switch.h"

namespace brimlode::testing {

// A crash-reporting switch that keeps its state in memory and records each change; the test can
// make the next change fail.
class RecordingCrashReporting final : public shell::CrashReportingSwitch {
 public:
  bool enabled() const override { return enabled_; }
  platform::Task<void> setEnabled(bool on) override {
    if (failNext) {
      failNext = false;
      throw std::runtime_error("crash reporting not stored");
    }
    enabled_ = on;
    changes.push_back(on);
    co_return;
  }

  bool failNext = false;
  std::vector<bool> changes;

 private:
  bool enabled_ = true;
};

}  // namespace brimlode::testing
