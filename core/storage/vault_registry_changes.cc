/*
 * Changes the list of vaults by whole read-modify-write steps. The public registry functions only
 * queue an action on registryLock; a coroutine in the anonymous namespace then loads the records,
 * checks and edits them in memory and writes the list back. These coroutines already run inside
 * the lock, so they must call the Held variants, as the locking ones would wait for themselves.
 * Their checks throw before that write, so a refused change stores no edit.
 */
#include "core/storage/vault_registry_changes.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "core/records/exceptions.h"
#include "core/records/vault_name.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "platform/clock.h"
#include "platform/date_time.h"

namespace brimlode::core {

namespace fs = std::filesystem;
using platform::Task;

namespace {

constexpr char kNotFound[] = "Tresor nicht gefunden.";

// Takes the lowest digit first and puts each further one in front: 71 gives "z" (35), then "1", so
// "1z". Zero needs its own case because the loop would leave an empty string, which isValidVaultId
// refuses.
std::string base36(int64_t value) {
  constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  if (value <= 0) return "0";
  std::string digits;
  for (; value > 0; value /= 36) digits.insert(digits.begin(), kDigits[value % 36]);
  return digits;
}

bool holdsId(const std::vector<VaultMeta>& records, const std::string& id) {
  return std::any_of(records.begin(), records.end(),
                     [&](const VaultMeta& record) { return record.id == id; });
}

// Two vaults added within one millisecond must not share an id, nor may a new vault take over a
// file that is still on disk.
std::string freeVaultId(const std::vector<VaultMeta>& records) {
  for (int64_t ms = platform::currentTimeMs();; ++ms) {
    std::string id = base36(ms);
    // Both tests are needed: a record can exist before its file does, and withdrawRecord leaves a
    // file behind without a record.
    if (!holdsId(records, id) && !vaultFileExists(vaultFilePath(id))) return id;
  }
}

std::vector<VaultMeta>::iterator findRecord(std::vector<VaultMeta>& records,
                                            const std::string& id) {
  return std::find_if(records.begin(), records.end(),
                      [&](const VaultMeta& record) { return record.id == id; });
}

// Drops every record with the id; the default flag moves to the first remaining record when the
// dropped one carried it.
void dropRecord(std::vector<VaultMeta>& records, std::vector<VaultMeta>::iterator record) {
  // The flag and the id are copied first, because erase_if shifts the elements and the iterator no
  // longer stands for this record afterwards.
  bool wasDefault = record->isDefault;
  std::string id = record->id;
  std::erase_if(records, [&](const VaultMeta& candidate) { return candidate.id == id; });
  if (wasDefault && !records.empty()) records.front().isDefault = true;
}

Task<VaultMeta> appendRecord(std::string name) {
  std::vector<VaultMeta> records = co_await loadVaultRegistryHeld();
  // Only usable records count here; elements that the registry merely keeps because of their id
  // are not in this list.
  if (records.size() >= kMaxVaults) throw LocalStorageException("Maximal 10 Tresore erlaubt.");
  VaultMeta meta;
  meta.name = checkedVaultName(name);
  meta.id = freeVaultId(records);
  meta.createdAt = platform::DateTime::now();
  meta.isDefault = records.empty();
  records.push_back(meta);
  co_await writeVaultRegistryHeld(vaultDirectory(), std::move(records));
  co_return meta;
}

Task<void> removeRecordAndFiles(std::string vaultId) {
  std::vector<VaultMeta> records = co_await loadVaultRegistryHeld();
  auto record = findRecord(records, vaultId);
  // The lookup comes before the count, so an unknown id is reported as not found even when a
  // single vault is left.
  if (record == records.end()) throw LocalStorageException(kNotFound);
  if (records.size() < 2) {
    throw LocalStorageException("Der letzte Tresor kann nicht gelöscht werden.");
  }
  // Files go before the record: if deleting throws, the registry still lists the vault and the
  // call can be repeated. If the write below fails, a repeat also gets through, since missing
  // files count as deleted.
  deleteVaultFiles(vaultFilePath(vaultId));
  dropRecord(records, record);
  co_await writeVaultRegistryHeld(vaultDirectory(), std::move(records));
}

Task<void> withdrawRecord(std::string vaultId) {
  std::vector<VaultMeta> records = co_await loadVaultRegistryHeld();
  auto record = findRecord(records, vaultId);
  // Returning without a write makes a repeated withdrawal harmless. There is no check for the last
  // vault, because undoing the very first add has to empty the list.
  if (record == records.end()) co_return;
  dropRecord(records, record);
  co_await writeVaultRegistryHeld(vaultDirectory(), std::move(records));
}

Task<void> renameRecord(std::string vaultId, std::string name) {
  std::vector<VaultMeta> records = co_await loadVaultRegistryHeld();
  auto record = findRecord(records, vaultId);
  if (record == records.end()) throw LocalStorageException(kNotFound);
  record->name = checkedVaultName(name);
  co_await writeVaultRegistryHeld(vaultDirectory(), std::move(records));
}

// fs::remove reports a missing file by its result and not as an error, so only a real failure
// throws.
void removeIfPresent(const fs::path& path) {
  std::error_code error;
  fs::remove(path, error);
  if (error) throw fs::filesystem_error("Cannot delete file", path, error);
}

}  // namespace

Task<void> saveVaultRegistry(std::vector<VaultMeta> records) {
  return registryLock().run([records = std::move(records)]() mutable {
    return writeVaultRegistryHeld(vaultDirectory(), std::move(records));
  });
}

Task<VaultMeta> addVaultRegistryEntry(std::string name) {
  // The coroutine takes the name by value, so its frame owns a copy and does not depend on the
  // lambda once it is suspended.
  return registryLock().run([name = std::move(name)] { return appendRecord(name); });
}

Task<void> removeVaultRegistryEntry(std::string vaultId) {
  return registryLock().run([id = std::move(vaultId)] { return removeRecordAndFiles(id); });
}

Task<void> withdrawVaultRegistryEntry(std::string vaultId) {
  return registryLock().run([id = std::move(vaultId)] { return withdrawRecord(id); });
}

Task<void> renameVaultRegistryEntry(std::string vaultId, std::string name) {
  return registryLock().run(
      [id = std::move(vaultId), name = std::move(name)] { return renameRecord(id, name); });
}

void deleteVaultFiles(const fs::path& path) {
  try {
    removeIfPresent(path);
    fs::path backup = path;
    backup += ".backup";
    removeIfPresent(backup);
  } catch (const std::exception& error) {
    throw LocalStorageException("Fehler beim Löschen der Tresor-Datei: " +
                                platform::errorTextForm(error));
  }
}

}  // namespace brimlode::core
