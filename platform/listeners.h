#pragma once

#include "platform/async/unhandled_exception.h"
#include "platform/guarded_signal.h"
#include "platform/subscription.h"

namespace brimlode::platform {

// The listeners of an observable object. A listener's exception goes to the unhandled-exception
// handler, so that one failing screen never stops the others or the notifying service.
template <typename... Args>
using ListenerList = GuardedSignal<&reportUnhandledException, Args...>;

}  // namespace brimlode::platform
