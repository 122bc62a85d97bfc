#pragma once

#include "core/service/sync_result.h"
#include "platform/async/task.h"

namespace brimlode::core {

// The sync service as the vault service reaches it once start-up has connected the two: a manual
// sync of the active vault (the sync service applies what it pulls through the vault service).
class SyncConnection {
 public:
  virtual ~SyncConnection() = default;
  virtual platform::Task<SyncResult> syncNow() = 0;
};

}  // namespace brimlode::core
