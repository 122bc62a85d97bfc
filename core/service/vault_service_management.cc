/*
 * Adds, renames, deletes and switches vaults while keeping three things in step: the stored
 * registry with its copy in registry_, the active vault in active_, and the other open vaults in
 * unlockedSessions_. Registry changes are written first and then read back through reloadRegistry,
 * after which listeners are told. A switch stashes a copy of the active vault, then takes the
 * target's session out of the open ones, so a vault visited before can be shown again without its
 * password. Other work can run at each co_await, which is why keys and the active vault are looked
 * at again afterwards.
 */
#include "core/service/vault_service.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/envelope/new_wrapped_vault_key.h"
#include "core/envelope/vault_envelope.h"
#include "core/records/exceptions.h"
#include "core/storage/vault_file_write_queue.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_registry_changes.h"
#include "core/storage/vault_storage.h"
#include "platform/async/unhandled_exception.h"

namespace brimlode::core {

namespace fs = std::filesystem;
using platform::SecretBytes;
using platform::Task;

namespace {

constexpr char kNotUnlocked[] = "Nicht entsperrt. Bitte zuerst Tresor öffnen.";

// Removes what a failed addVault left: first the record, so that no record is ever left without
// its file, then the file with its backup and a leftover temporary file.
Task<void> undoAddedVault(std::string vaultId, fs::path path, platform::Logger logger) {
  // Failures are logged, not thrown, so that addVault can still rethrow the error that caused the
  // roll-back. If the record cannot be withdrawn, the file stays with it.
  try {
    co_await withdrawVaultRegistryEntry(vaultId);
    deleteVaultFiles(path);
    // Appends to the full name, so a file v.json gives v.json.tmp.
    fs::path temporary = path;
    temporary += ".tmp";
    std::error_code ignored;
    if (fs::is_regular_file(temporary, ignored)) fs::remove(temporary, ignored);
  } catch (...) {
    logger.warning("addVault: roll-back incomplete: " +
                   platform::describeException(std::current_exception()));
  }
}

}  // namespace

// The path comparison catches an active vault that has no registry record yet and so cannot be
// recognised by its id. The id is validated before a path is built from it.
bool VaultService::isActiveVault(const std::string& vaultId) const {
  if (active_.is(vaultId)) return true;
  return active_.path && isValidVaultId(vaultId) &&
         vaultFilePath(vaultId).string() == *active_.path;
}

// Stores a copy and leaves the active vault open. Sessions are filed under the record's id, so a
// vault without a record is not stashed.
void VaultService::stashActiveVault() {
  if (!isUnlocked() || !active_.meta) return;
  if (std::optional<UnlockedVaultSession> session = active_.sessionCopy(pathOfCurrentVault())) {
    unlockedSessions_.put(active_.meta->id, std::move(*session));
  }
}

// A record already held in active_ is not refreshed, which is why renameVault replaces it itself.
Task<void> VaultService::reloadRegistry() {
  registry_ = co_await loadVaultRegistry();
  // The first vault is created before the registry knows it; once it does, it is the current one.
  if (active_.meta || !active_.path) co_return;
  for (const VaultMeta& meta : registry_) {
    if (vaultFilePath(meta.id).string() == *active_.path) {
      active_.meta = meta;
      break;
    }
  }
}

Task<void> VaultService::adoptJoinedSharedVault(std::map<std::string, std::string> keyMaterial) {
  // Set before the reload, so the key material is in place when listeners hear of the new vault.
  pendingMemberKeyMaterial_ = std::move(keyMaterial);
  co_await adoptRegistryChange();
}

Task<void> VaultService::adoptRegistryChange() {
  co_await reloadRegistry();
  notifyListeners();
}

void VaultService::keepCreatedVaultOpen(std::string vaultId, UnlockedVaultSession session) {
  // No active keys means the service was locked meanwhile; the new vault must not stay open past
  // that lock.
  if (!active_.keys) {
    session.keys.wipe();
    return;
  }
  unlockedSessions_.put(std::move(vaultId), std::move(session));
  stashActiveVault();
}

NewWrappedVaultKey VaultService::newWrappedVaultKey() const {
  if (!active_.keys) throw VaultServiceException(kNotUnlocked);
  // Parameters other than those of the active key would make the new vault unopenable.
  if (!active_.keys->kdf) {
    throw VaultServiceException(
        "Neuer Tresor nicht möglich: Keine KDF-Konfiguration aktiv. Bitte Tresor erneut "
        "entsperren.");
  }
  // Reusing the active password key lets the same master password open the new vault. The
  // qualifier is needed because this method hides the free function of the same name.
  return core::newWrappedVaultKey(active_.keys->passwordKey, *active_.keys->kdf);
}

Task<VaultMeta> VaultService::addVault(std::string name, bool isFirmVault,
                                       FirmVaultCreator& firmVaults) {
  if (!active_.keys) throw VaultServiceException(kNotUnlocked);
  if (isFirmVault) {
    VaultMeta firm = co_await firmVaults.createFirmVault(std::move(name));
    co_return firm;
  }
  VaultMeta meta = co_await addVaultRegistryEntry(std::move(name));
  fs::path path = vaultFilePath(meta.id);
  // A handler cannot contain co_await, so the exception is kept and the roll-back runs after the
  // try block.
  bool failed = false;
  std::exception_ptr failure;
  try {
    // Checks the active keys again, as a lock may have come during the registry write; its
    // exception then triggers the roll-back.
    NewWrappedVaultKey key = newWrappedVaultKey();
    // Copied before the file is written, because a lock during that wait would take the active
    // keys away.
    SecretBytes passwordKey = active_.keys->passwordKey.copy();
    VaultData data;
    VaultFile file = sealVaultData(data, key.vaultKey, deviceId_);
    attachWrappedKey(file, key);
    co_await writeVaultFileQueued(path.string(), file);
    // A vault locked meanwhile keeps the new vault locked too; the password opens it.
    if (active_.keys) {
      unlockedSessions_.put(
          meta.id,
          UnlockedVaultSession{std::move(data), std::move(file),
                               VaultKeys{std::move(passwordKey), std::move(key.vaultKey), key.kdf},
                               path.string()});
    }
    co_await reloadRegistry();
    // Kept open beside the new vault; stashed only now, so that a failure leaves no trace.
    stashActiveVault();
  } catch (...) {
    failed = true;
    failure = std::current_exception();
  }
  if (failed) {
    // The session exists already if reloadRegistry was what failed; its keys are wiped before the
    // file goes.
    if (std::optional<UnlockedVaultSession> session = unlockedSessions_.take(meta.id)) {
      session->keys.wipe();
    }
    co_await undoAddedVault(meta.id, path, logger_);
    std::rethrow_exception(failure);
  }
  notifyListeners();
  co_return meta;
}

Task<void> VaultService::renameVault(std::string vaultId, std::string name) {
  co_await renameVaultRegistryEntry(vaultId, std::move(name));
  bool renamedCurrent = active_.is(vaultId);
  co_await reloadRegistry();
  if (renamedCurrent) {
    // Cleared first, so that a record gone from the registry leaves no stale name behind.
    active_.meta.reset();
    for (const VaultMeta& meta : registry_) {
      if (meta.id == vaultId) {
        active_.meta = meta;
        break;
      }
    }
  }
  notifyListeners();
}

Task<void> VaultService::deleteVault(std::string vaultId) {
  if (isActiveVault(vaultId)) {
    throw VaultServiceException(
        "Aktiver Tresor kann nicht gelöscht werden. Bitte zuerst wechseln.");
  }
  // Done before the registry is touched: should the removal fail, the vault is still listed but no
  // longer open.
  if (std::optional<UnlockedVaultSession> session = unlockedSessions_.take(vaultId)) {
    session->keys.wipe();
  }
  co_await removeVaultRegistryEntry(vaultId);
  dropFromShownVaults(vaultId);
  co_await reloadRegistry();
  notifyListeners();
}

Task<void> VaultService::switchVault(VaultMeta target) {
  std::string path = vaultFilePath(target.id).string();
  // Must precede active_.close(), after which there would be nothing left to copy.
  stashActiveVault();
  // A background unlock still running may yet add the target's session, so it is awaited before
  // the lookup.
  co_await waitForBackgroundUnlock();
  std::optional<UnlockedVaultSession> session = unlockedSessions_.take(target.id);
  active_.path = path;
  active_.meta = target;
  showCurrentVaultInSelection();
  rememberLastActiveVault(target.id);
  // The vault left behind keeps copies of its keys in its session, if it has one.
  active_.close();
  if (!session) {
    setState(vaultFileExists(path) ? VaultState::locked : VaultState::uninitialized);
    auto error = backgroundUnlockErrors_.find(target.id);
    if (error != backgroundUnlockErrors_.end()) {
      // Listeners are notified again because setState ran before the message was set.
      errorMessage_ = "Hintergrund-Unlock: " + error->second;
      notifyListeners();
    }
    co_return;
  }
  session->path = std::move(path);
  activateSession(std::move(*session));
}

Task<void> VaultService::updateSettings(VaultSettings settings) {
  Task<void> change = changeVault([settings = std::move(settings)](VaultData& data) mutable {
    // Replaces everything in the settings, including the generator history, so callers must pass
    // that along.
    data.settings = std::move(settings);
  });
  co_await change;
  // Skipped when the change throws, leaving the timer as it was.
  restartAutoLockTimer();
}

}  // namespace brimlode::core
