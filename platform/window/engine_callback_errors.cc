#include "platform/window/engine_callback_errors.h"

#include "engine/callback_guard.h"
#include "platform/async/unhandled_exception.h"

namespace brimlode::platform {

void routeEngineCallbackErrors() { engine::setCallbackErrorHandler(&reportUnhandledException); }

}  // namespace brimlode::platform
