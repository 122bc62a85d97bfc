#include "shell/error_hooks.h"

#include <execinfo.h>

#include <cstdlib>

#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"
#include "shell/crash_sink.h"

namespace brimlode::shell {

std::string captureStackTrace() {
  constexpr int kMaxFrames = 64;
  void* frames[kMaxFrames];
  int count = backtrace(frames, kMaxFrames);
  char** symbols = backtrace_symbols(frames, count);
  std::string trace;
  // Frame 0 is this function.
  for (int i = 1; i < count; ++i) {
    trace += "#" + std::to_string(i - 1) + " " + (symbols != nullptr ? symbols[i] : "?") + "\n";
  }
  std::free(symbols);
  return trace;
}

void reportZoneError(std::exception_ptr error, const std::string& stackTrace) noexcept {
  currentCrashSink().report(error, stackTrace);
}

void installZoneErrorHandler() {
  platform::setUnhandledExceptionHandler(
      [](std::exception_ptr error) { reportZoneError(error, captureStackTrace()); });
}

void reportFrameworkError(const FrameworkErrorDetails& details) noexcept {
  try {
    platform::Logger("Framework")
        .warning("Error while " + details.context + ": " +
                 platform::describeException(details.exception) + "\n" + details.stackTrace);
  } catch (...) {
  }
  currentCrashSink().report(details.exception, details.stackTrace);
}

}  // namespace brimlode::shell
