#include "core/service/vault_service.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/envelope/recovery_block.h"
#include "core/envelope/vault_envelope.h"
#include "core/records/exceptions.h"
#include "core/storage/vault_file_write_queue.h"
#include "platform/async/worker.h"
#include "platform/clock.h"

namespace brimlode::core {

using platform::Task;

namespace {

// The layout of the previous envelope decides how the new one is sealed and what it keeps.
VaultFile buildSavedEnvelope(const VaultData& data, const std::optional<VaultFile>& previous,
                             const VaultKeys& keys, const std::string& deviceId, int64_t now) {
  VaultFile file;
  if (previous && previous->version >= 2 && previous->isShared && keys.vaultKey) {
    file = sealVaultData(data, *keys.vaultKey, deviceId, now);
    file.version = 2;
    file.isShared = true;
    if (previous->members) file.members.emplace(*previous->members);
  } else if (keys.vaultKey && previous && previous->hasWrappedKey()) {
    file = sealVaultData(data, *keys.vaultKey, deviceId, now);
    file.kdf = keys.kdf;
    file.setWrappedKey(*previous->wrappedKey());
  } else {
    // The legacy layout seals the payload with the password key itself.
    if (!keys.kdf) {
      throw VaultServiceException("Tresor kann nicht gespeichert werden: Keine KDF-Konfiguration.");
    }
    file = sealVaultData(data, keys.passwordKey, deviceId, now);
    file.kdf = keys.kdf;
  }
  if (previous && previous->hasCompleteRecovery()) copyRecoveryBlock(*previous, file);
  return file;
}

}  // namespace

Task<void> VaultService::saveVault() {
  if (!active_.vaultData) {
    throw VaultServiceException("Tresor kann nicht gespeichert werden: Nicht entsperrt.");
  }
  co_await saveVaultData(*active_.vaultData);
}

Task<void> VaultService::saveVaultData(VaultData data) {
  if (!active_.vaultData || !active_.keys) {
    throw VaultServiceException("Tresor kann nicht gespeichert werden: Nicht entsperrt.");
  }
  if (!active_.path) active_.path = defaultVaultFilePath();
  const std::string path = *active_.path;
  const std::optional<std::string> vaultId =
      active_.meta ? std::optional(active_.meta->id) : std::nullopt;
  // What the worker seals is taken now, in copies of its own: the vault may be switched or locked
  // while it works. Inside the file's queue, so that saves reach the disk in the order asked for.
  auto snapshot = std::make_shared<VaultData>(std::move(data));
  auto previous = std::make_shared<const std::optional<VaultFile>>(active_.vaultFile);
  auto keys = std::make_shared<const VaultKeys>(active_.keys->copy());
  auto entriesCopy = std::make_shared<std::vector<VaultEntry>>();
  auto seal = [snapshot, previous, keys, entriesCopy, deviceId = deviceId_,
               now = platform::currentTimeMs()]() {
    auto build = [snapshot, previous, keys, entriesCopy, deviceId, now] {
      *entriesCopy = snapshot->entries;  // autofill's copy, made here rather than on the loop
      return buildSavedEnvelope(*snapshot, *previous, *keys, deviceId, now);
    };
    return platform::runOffMainLoop(std::move(build));
  };
  Task<VaultFile> write = writeSealedVaultFileQueued(path, std::move(seal));
  VaultFile written = co_await write;
  autofillCopy_ = std::move(*entriesCopy);
  adoptSavedVault(vaultId, path, std::move(*snapshot), std::move(written), *previous);
  autofillCopy_.reset();  // not taken when another vault became the active one meanwhile
  if (afterChangeHook_) afterChangeHook_();
}

namespace {

// A recovery code enabled or disabled while the save was written has changed the block of the
// open copy, and its own rewrite of the file comes after the save: the copy keeps that block.
void keepRecoveryBlockChangedMeanwhile(const std::optional<VaultFile>& sealedFrom,
                                       const VaultFile& open, VaultFile& written) {
  if (sealedFrom && !sameRecoveryBlock(*sealedFrom, open)) copyRecoveryBlock(open, written);
}

}  // namespace

void VaultService::adoptSavedVault(const std::optional<std::string>& vaultId,
                                   const std::string& path, VaultData data, VaultFile file,
                                   const std::optional<VaultFile>& sealedFrom) {
  if (active_.path == path && (!vaultId || active_.is(*vaultId)) && active_.keys) {
    if (active_.vaultFile) keepRecoveryBlockChangedMeanwhile(sealedFrom, *active_.vaultFile, file);
    active_.vaultData = std::move(data);
    active_.vaultFile = std::move(file);
    pushEntriesToAutofill();
    if (vaultId && unlockedSessions_.contains(*vaultId)) {
      if (std::optional<UnlockedVaultSession> session = active_.sessionCopy(path)) {
        unlockedSessions_.put(*vaultId, std::move(*session));
      }
    }
    return;
  }
  // Another vault became the active one while the file was written: the open copy of the vault
  // just saved, if any, takes what its file now holds.
  if (!vaultId) return;
  UnlockedVaultSession* session = unlockedSessions_.find(*vaultId);
  if (session == nullptr || session->path != path) return;
  keepRecoveryBlockChangedMeanwhile(sealedFrom, session->vaultFile, file);
  session->vaultData = std::move(data);
  session->vaultFile = std::move(file);
}

Task<void> VaultService::changeVault(std::function<void(VaultData&)> change) {
  auto queued = [this, change = std::move(change)]() mutable {
    return applyAndSave(std::move(change));
  };
  // Made in a statement of its own: see the g++ 12 note in platform/async/task.h.
  Task<void> run = changeQueue_.run(std::move(queued));
  co_await run;
}

Task<void> VaultService::changesSettled() {
  // The queue runs in order: its turn comes once every change queued before has ended.
  auto nothing = []() -> Task<void> { co_return; };
  Task<void> run = changeQueue_.run(std::move(nothing));
  co_await run;
}

Task<void> VaultService::applyAndSave(std::function<void(VaultData&)> change) {
  ensureUnlocked();
  // The change goes to a copy; memory takes it only once the file holds it.
  VaultData changed = *active_.vaultData;
  change(changed);
  co_await saveVaultData(std::move(changed));
  notifyDataChanged();
}

}  // namespace brimlode::core
