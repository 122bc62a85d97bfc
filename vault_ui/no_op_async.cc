/*
 * A coroutine that finishes without waiting for anything.
 */
#include "vault_ui/no_op_async.h"

namespace brimlode::vault_ui {

platform::Task<void> noOpAsync() { co_return; }

}  // namespace brimlode::vault_ui
