#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "core/records/vault_meta.h"
#include "platform/async/fifo_queue.h"
#include "platform/async/task.h"

namespace brimlode::core {

// The registry "vaults.json" in the vault directory: {"vaults": [VaultMeta...]} in registry order.
// Every read-modify-write of it runs inside registryLock, so that no update loses another's.

// The one lock of the registry: runs its actions one after the other in the order of the calls.
platform::FifoQueue& registryLock();

// Under registryLock: the records of the registry in file order; elements that are no valid
// record are skipped, and so are records whose id could not name a vault file, which every rewrite
// keeps as they are (after the records). Without a registry, or with one that cannot be decoded,
// an existing "default.brimlode" gets the single record "Standard", which is written as the new
// registry (a damaged registry is first kept aside as "vaults.json.corrupt-<ms>"); when that write
// fails, the record is still given (the failure is logged) and the next load or change writes it.
// Without that file the result is empty and nothing is written. An I/O error reading the registry
// (a FIFO, a folder or an oversized file there included) propagates and nothing is written.
platform::Task<std::vector<VaultMeta>> loadVaultRegistry();

// The records of a registry text, as loadVaultRegistry reads them; platform::FormatError or
// TypeError when the text as a whole is no registry.
std::vector<VaultMeta> decodeVaultRegistry(std::string_view text);

// Under registryLock: writes {"vaults": [...]} compactly and atomically (mode 0600) as
// "vaults.json" in the directory. Failures propagate as they come.
platform::Task<void> writeVaultRegistry(std::filesystem::path directory,
                                        std::vector<VaultMeta> records);

// The same for actions that already run inside registryLock, which runs one action at a time:
// taking it again there would wait for ever.
platform::Task<std::vector<VaultMeta>> loadVaultRegistryHeld();
platform::Task<void> writeVaultRegistryHeld(std::filesystem::path directory,
                                            std::vector<VaultMeta> records);

// Under registryLock: replaces the record with the same id. LocalStorageException
// "Tresor nicht gefunden." when the registry holds no such record (the file stays unchanged).
platform::Task<void> updateVaultRegistryEntry(VaultMeta meta);

}  // namespace brimlode::core
