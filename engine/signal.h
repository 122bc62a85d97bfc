#pragma once

#include "engine/callback_guard.h"
#include "platform/guarded_signal.h"
#include "platform/subscription.h"

namespace brimlode::engine {

using platform::Subscription;

// The engine's listener lists: a listener's exception goes to the callback-error handler.
template <typename... Args>
using Signal = platform::GuardedSignal<&reportCallbackError, Args...>;

}  // namespace brimlode::engine
