#pragma once

#include <string>
#include <vector>

#include "platform/async/unhandled_exception.h"
#include "shell/crash_sink.h"

namespace brimlode::testing {

// Records what the error hooks hand over, as text forms; installed for its lifetime.
class RecordingCrashSink final : public shell::CrashSink {
 public:
  RecordingCrashSink() { shell::setCrashSink(this); }
  ~RecordingCrashSink() override { shell::setCrashSink(nullptr); }
  RecordingCrashSink(const RecordingCrashSink&) = delete;
  RecordingCrashSink& operator=(const RecordingCrashSink&) = delete;

  void report(std::exception_ptr error, const std::string& stackTrace) noexcept override {
    try {
      errors.push_back(platform::describeException(error));
      stackTraces.push_back(stackTrace);
    } catch (...) {
    }
  }

  std::vector<std::string> errors;
  std::vector<std::string> stackTraces;
};

}  // namespace brimlode::testing
