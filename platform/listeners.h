#pragma once

#include "engine/signal.h"
#include "platform/async/unhandled_exception.h"

namespace brimlode::platform {

using Subscription = engine::Subscription;

// The listeners of an observable object. A listener's exception goes to the unhandled-exception
// handler, so that one failing screen never stops the others or the notifying service.
template <typename... Args>
using ListenerList = engine::GuardedSignal<&reportUnhandledException, Args...>;

}  // namespace brimlode::platform
