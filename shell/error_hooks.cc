/*
 * Passes errors from two routes, the platform's unhandled-exception hook and the toolkit, to the
 * current crash sink, each with a stack trace.
 */
#include "shell/error_hooks.h"

#include "platform/async/unhandled_exception.h"
#include "platform/brimlode_exception.h"
#include "platform/logger.h"
#include "platform/stack_trace.h"
#include "shell/crash_sink.h"

namespace brimlode::shell {

std::string stackTraceOf(std::exception_ptr error) {
  try {
    // Rethrowing a null pointer is undefined, hence the test. A null error, a foreign exception
    // and an own one without a trace all end at the capture below.
    if (error) std::rethrow_exception(error);
  } catch (const platform::BrimlodeException& own) {
    if (!own.stackTrace().empty()) return own.stackTrace().toString();
  } catch (...) {
  }
  return platform::StackTrace::capture(1).toString();
}

void reportZoneError(std::exception_ptr error, const std::string& stackTrace) noexcept {
  currentCrashSink().report(error, stackTrace);
}

void installZoneErrorHandler() {
  platform::setUnhandledExceptionHandler(
      [](std::exception_ptr error) { reportZoneError(error, stackTraceOf(error)); });
}

void reportFrameworkError(const FrameworkErrorDetails& details) noexcept {
  // Building or writing the line may throw, which would end the program in a noexcept function;
  // swallowing it lets the report below still go out.
  try {
    platform::Logger("Framework")
        .warning("Error while " + details.context + ": " +
                 platform::describeException(details.exception) + "\n" + details.stackTrace);
  } catch (...) {
  }
  currentCrashSink().report(details.exception, details.stackTrace);
}

}  // namespace brimlode::shell
