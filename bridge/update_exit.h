#pragma once

#include <functional>

#include "core/service/vault_service.h"
#include "core/unlock/unlock_lockout.h"
#include "platform/async/task.h"

namespace brimlode::bridge {

// What the program does once the installer runs and before it ends: the queued vault changes
// reach their files and the failed-unlock count its store, then `quit` ends the program the way
// the desktop window's "Beenden" does (every vault locked, the window closed). A failure of a step
// is logged and the next one runs: the program ends either way.
platform::Task<void> settleBeforeExit(core::VaultService& vault, core::UnlockLockout& lockout,
                                      std::function<platform::Task<void>()> quit);

}  // namespace brimlode::bridge
