#pragma once

#include <cstdint>
#include <vector>

#include "core/records/vault_entry.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"

namespace brimlode::data_tools {

// Appends the entries, in order, to the open vault as one change of the vault service (queued,
// saved, announced; nothing changes when the save fails) and gives how many were added. An entry
// whose id the vault or an earlier entry of the list already has gets a fresh one. No entries:
// nothing is saved. core::VaultServiceException "Tresor ist gesperrt." unless a vault is unlocked.
platform::Task<int64_t> addImportedEntries(core::VaultService& vaultService,
                                           std::vector<core::VaultEntry> entries);

}  // namespace brimlode::data_tools
