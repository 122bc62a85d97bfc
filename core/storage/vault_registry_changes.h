#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/records/vault_meta.h"
#include "platform/async/task.h"

namespace brimlode::core {

// The changes of the vault registry. Each runs its whole read-modify-write inside registryLock,
// so two of them (or one and an update of a record) never lose each other's change. Limits and
// lookups fail with LocalStorageException.

inline constexpr size_t kMaxVaults = 10;

// Writes the given records as the registry of the vault directory.
platform::Task<void> saveVaultRegistry(std::vector<VaultMeta> records);

// Appends a personal vault named `name` (see checkedVaultName) and gives its record: the id is
// the current time in ms in base 36, or the next free value when a record or a vault file already
// has it; the first record of an empty registry is the default. Refuses an eleventh vault with
// "Maximal 10 Tresore erlaubt.".
platform::Task<VaultMeta> addVaultRegistryEntry(std::string name);

// Deletes the vault's file and its backup, then drops its record; when that was the default, the
// first remaining record becomes the default. "Tresor nicht gefunden." for an unknown id,
// "Der letzte Tresor kann nicht gelöscht werden." for the only one; a failed deletion leaves the
// registry unchanged.
platform::Task<void> removeVaultRegistryEntry(std::string vaultId);

// Undoes addVaultRegistryEntry: drops the record (moving the default flag as above) without
// touching any file; an unknown id changes nothing.
platform::Task<void> withdrawVaultRegistryEntry(std::string vaultId);

// Gives the record the checked name; "Tresor nicht gefunden." for an unknown id.
platform::Task<void> renameVaultRegistryEntry(std::string vaultId, std::string name);

// Deletes the file and the same path with ".backup" added, where they exist. Throws
// LocalStorageException "Fehler beim Löschen der Tresor-Datei: " + the error.
void deleteVaultFiles(const std::filesystem::path& path);

}  // namespace brimlode::core
