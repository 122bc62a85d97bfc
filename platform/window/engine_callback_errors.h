#pragma once

namespace brimlode::platform {

// The program has one hook for errors nobody waits for: the unhandled-exception handler of
// platform/async/unhandled_exception.h, which spawned tasks, main-loop callbacks and listener
// lists report to, and which start-up points at the crash reporter. The engine's callback guard
// (engine/callback_guard.h) cannot hold that hook: the engine is the shared library
// libui_engine.so and knows nothing of the platform, and brimlode_platform is static, so a copy
// linked into the engine would be a second hook beside the one in lib/libapp.so. Instead this
// hands the engine's guard, once, a forwarder to the platform's hook, so that what escapes a
// method handler, a result callback or a life-cycle or activity listener reaches the same handler
// as what escapes a spawned task.
//
// Start-up must call this first thing in appMain, before it registers any engine callback; until
// then the engine only logs its callbacks' errors. Afterwards install handlers with
// setUnhandledExceptionHandler only, never with engine::setCallbackErrorHandler, which would
// undo the forwarding. The platform's hook exists once per process as long as brimlode_platform
// is linked into one shared object only (lib/libapp.so).
void routeEngineCallbackErrors();

}  // namespace brimlode::platform
