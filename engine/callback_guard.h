#pragma once

#include <exception>
#include <functional>
#include <utility>

namespace brimlode::engine {

// Receives every exception that escapes a callback the engine runs for the application (method
// handlers, result callbacks, life-cycle and activity listeners). Such callbacks are entered from
// C frames of GLib and GTK, which an exception must never unwind through.
using CallbackErrorHandler = std::function<void(std::exception_ptr)>;

// Replaces the process-wide handler; an empty handler restores the default, which logs the error.
// In the program, start-up points it once at the platform's unhandled-exception handler
// (platform/window/engine_callback_errors.h), the one hook for errors nobody waits for.
void setCallbackErrorHandler(CallbackErrorHandler handler);

// Hands an exception to the current handler; never throws.
void reportCallbackError(std::exception_ptr error) noexcept;

// Runs `callback` and hands whatever it throws to the handler.
template <typename Callback, typename... Args>
void guardCallback(Callback&& callback, Args&&... args) noexcept {
  try {
    std::forward<Callback>(callback)(std::forward<Args>(args)...);
  } catch (...) {
    reportCallbackError(std::current_exception());
  }
}

}  // namespace brimlode::engine
