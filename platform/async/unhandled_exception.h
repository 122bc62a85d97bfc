#pragma once

#include <exception>
#include <functional>
#include <string>

namespace brimlode::platform {

using UnhandledExceptionHandler = std::function<void(std::exception_ptr)>;

// Sets the one handler for exceptions that nobody awaits: those escaping spawned tasks, main loop
// callbacks and listeners, and, once start-up has routed them here, engine callbacks
// (platform/window/engine_callback_errors.h). An empty handler restores the default, which writes
// a diagnostic line.
void setUnhandledExceptionHandler(UnhandledExceptionHandler handler);

// Hands an exception to the handler. Never throws.
void reportUnhandledException(std::exception_ptr error) noexcept;

// The text form of an exception for diagnostics: toString() of our own exceptions, what() of
// standard ones.
std::string describeException(std::exception_ptr error);

}  // namespace brimlode::platform
