#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/records/vault_entry.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"

namespace brimlode::core {

// What the migration to the cloud's per-entry format uploads, all taken from the active vault in
// one step of the change queue: its id ("default" without a record), a copy of its payload key,
// its entries and its settings as JSON text. The migration owns the key copy and wipes it.
struct V2MigrationSnapshot {
  std::string vaultId;
  platform::SecretBytes key;
  std::vector<VaultEntry> entries;
  std::string settingsJson;
};

// The migration itself; it ends by calling VaultService::finishV2Migration(). The callable is
// dropped once it has returned its task, so the task must not refer to the callable's own
// captures.
using V2Migration = std::function<platform::Task<void>(V2MigrationSnapshot snapshot)>;

}  // namespace brimlode::core
