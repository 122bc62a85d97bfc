#pragma once

#include "core/service/vault_service.h"
#include "platform/async/task.h"

namespace brimlode::cloud {

// The vault home's pull-to-refresh: the vault service's manual sync, every failure ignored
// (thrown at once or when awaited); completes once that sync has ended.
platform::Task<void> syncNowQuietly(core::VaultService& vault);

}  // namespace brimlode::cloud
