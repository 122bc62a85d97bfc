#include "platform/async/unhandled_exception.h"

#include "platform/brimlode_exception.h"
#include "platform/logger.h"

namespace brimlode::platform {

namespace {

UnhandledExceptionHandler& installedHandler() {
  static UnhandledExceptionHandler handler;
  return handler;
}

}  // namespace

void setUnhandledExceptionHandler(UnhandledExceptionHandler handler) {
  installedHandler() = std::move(handler);
}

void reportUnhandledException(std::exception_ptr error) noexcept {
  try {
    if (installedHandler()) {
      installedHandler()(error);
    } else {
      Logger("Async").warning("Unhandled exception: " + describeException(error));
    }
  } catch (...) {
    // The handler is the last resort; an error inside it has nowhere left to go.
  }
}

std::string describeException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return errorTextForm(e);
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace brimlode::platform
