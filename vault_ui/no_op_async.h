#pragma once

#include "platform/async/task.h"

namespace brimlode::vault_ui {

// The action of buttons and hooks that have nothing to run: completes at once.
platform::Task<void> noOpAsync();

}  // namespace brimlode::vault_ui
