#pragma once

#include <filesystem>
#include <vector>

#include "core/records/vault_meta.h"
#include "platform/async/fifo_queue.h"
#include "platform/async/task.h"

namespace brimlode::core {

// The registry "vaults.json" in the vault directory: {"vaults": [VaultMeta...]} in registry order.
// Every read-modify-write of it runs inside registryLock, so that no update loses another's.

// The one lock of the registry: runs its actions one after the other in the order of the calls.
platform::FifoQueue& registryLock();

// The records of the registry in file order; elements that are no valid record (or whose id could
// not name a vault file) are skipped. Without a registry, or with one that cannot be decoded, an
// existing "default.brimlode" gets the single record "Standard", which is written as the new
// registry (a damaged registry is first kept as "vaults.json.corrupt-<ms>"); without that file the
// result is empty and nothing is written. An I/O error reading the registry propagates and
// nothing is written.
platform::Task<std::vector<VaultMeta>> loadVaultRegistry();

// Writes {"vaults": [...]} compactly and atomically (mode 0600) as "vaults.json" in the directory.
// Failures propagate as they come.
platform::Task<void> writeVaultRegistry(std::filesystem::path directory,
                                        std::vector<VaultMeta> records);

// Under registryLock: replaces the record with the same id. LocalStorageException
// "Tresor nicht gefunden." when the registry holds no such record (the file stays unchanged).
platform::Task<void> updateVaultRegistryEntry(VaultMeta meta);

}  // namespace brimlode::core
