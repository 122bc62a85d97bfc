#pragma once

#include "platform/app_lifecycle.h"

namespace brimlode::core {

using platform::AppLifecycle;
using platform::AppLifecycleState;

}  // namespace brimlode::core
