#include "engine/callback_guard.h"

#include <glib.h>

#include <stdexcept>
#include <string>

namespace brimlode::engine {
namespace {

CallbackErrorHandler& currentHandler() {
  static CallbackErrorHandler handler;
  return handler;
}

void logError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    g_warning("Uncaught exception in an engine callback: %s", e.what());
  } catch (...) {
    g_warning("Uncaught non-standard exception in an engine callback");
  }
}

}  // namespace

void setCallbackErrorHandler(CallbackErrorHandler handler) {
  currentHandler() = std::move(handler);
}

void reportCallbackError(std::exception_ptr error) noexcept {
  try {
    if (currentHandler()) {
      currentHandler()(error);
      return;
    }
  } catch (...) {
    // The handler itself failed; fall back to the log so the original error is not lost.
  }
  try {
    logError(error);
  } catch (...) {
  }
}

}  // namespace brimlode::engine
