/*
 * Holds one process-wide pointer to the sink in use, which it does not own and which is never
 * null: it starts at the static log sink, and setCrashSink replaces a null argument with that
 * sink.
 */
#include "shell/crash_sink.h"

#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"

namespace brimlode::shell {

namespace {

class LogCrashSink final : public CrashSink {
 public:
  void report(std::exception_ptr error, const std::string& stackTrace) noexcept override {
    try {
      platform::Logger("CrashReporter")
          .warning("Unreported error: " + platform::describeException(error) + "\n" + stackTrace);
    } catch (...) {
    }
  }
};

LogCrashSink logSink;
CrashSink* installed = &logSink;

}  // namespace

void setCrashSink(CrashSink* sink) { installed = sink != nullptr ? sink : &logSink; }

CrashSink& currentCrashSink() { return *installed; }

}  // namespace brimlode::shell
