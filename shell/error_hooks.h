#pragma once

#include <exception>
#include <string>

namespace brimlode::shell {

// The stack that belongs to an error, one frame a line ("#i symbol (module+0xoffset)"): where it
// was made for the program's own exceptions, else the stack of the caller, where it was caught.
std::string stackTraceOf(std::exception_ptr error);

// The handler of the program's one hook for errors nobody waits for: hands them to the crash
// sink without waiting. Never throws.
void reportZoneError(std::exception_ptr error, const std::string& stackTrace) noexcept;

// Points the platform's unhandled-exception hook (spawned tasks, timers, main-loop callbacks,
// listeners and, once routed there, engine callbacks) at reportZoneError.
void installZoneErrorHandler();

// An error raised while a screen part was built, laid out or painted.
struct FrameworkErrorDetails {
  std::exception_ptr exception;
  std::string stackTrace;
  std::string context;  // what was being done, for the diagnostic line
};

// The toolkit's error hook: presents the error (debug builds write it with its stack to stderr,
// release builds nothing), then hands it to the crash sink without waiting. Never throws.
void reportFrameworkError(const FrameworkErrorDetails& details) noexcept;

}  // namespace brimlode::shell
