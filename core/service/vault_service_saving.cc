#include "core/service/vault_service.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/envelope/recovery_block.h"
#include "core/envelope/vault_envelope.h"
#include "core/records/exceptions.h"
#include "core/storage/vault_file_write_queue.h"

namespace brimlode::core {

using platform::Task;

namespace {

// The layout of the previous envelope decides how the new one is sealed and what it keeps.
VaultFile buildSavedEnvelope(const VaultData& data, const std::optional<VaultFile>& previous,
                             const VaultKeys& keys, const std::string& deviceId) {
  VaultFile file;
  if (previous && previous->version >= 2 && previous->isShared && keys.vaultKey) {
    file = sealVaultData(data, *keys.vaultKey, deviceId);
    file.version = 2;
    file.isShared = true;
    if (previous->members) file.members.emplace(*previous->members);
  } else if (keys.vaultKey && previous && previous->hasWrappedKey()) {
    file = sealVaultData(data, *keys.vaultKey, deviceId);
    file.kdf = keys.kdf;
    file.setWrappedKey(*previous->wrappedKey());
  } else {
    // The legacy layout seals the payload with the password key itself.
    if (!keys.kdf) {
      throw VaultServiceException("Tresor kann nicht gespeichert werden: Keine KDF-Konfiguration.");
    }
    file = sealVaultData(data, keys.passwordKey, deviceId);
    file.kdf = keys.kdf;
  }
  if (previous && previous->hasCompleteRecovery()) copyRecoveryBlock(*previous, file);
  return file;
}

}  // namespace

Task<void> VaultService::saveVault() {
  if (!active_.vaultData || !active_.keys) {
    throw VaultServiceException("Tresor kann nicht gespeichert werden: Nicht entsperrt.");
  }
  VaultFile file =
      buildSavedEnvelope(*active_.vaultData, active_.vaultFile, *active_.keys, deviceId_);
  const std::optional<std::string> savedVaultId =
      active_.meta ? std::optional(active_.meta->id) : std::nullopt;
  active_.vaultFile.emplace(file);
  if (!active_.path) active_.path = defaultVaultFilePath();
  std::string path = *active_.path;
  co_await writeVaultFileQueued(path, file);

  pushEntriesToAutofill();
  // Another vault may have become the active one while the file was written: only the session of
  // the vault just saved takes the new envelope.
  if (savedVaultId && active_.is(*savedVaultId) && active_.path == path &&
      unlockedSessions_.contains(*savedVaultId)) {
    if (std::optional<UnlockedVaultSession> session = active_.sessionCopy(path)) {
      unlockedSessions_.put(*savedVaultId, std::move(*session));
    }
  }
  if (afterChangeHook_) afterChangeHook_();
}

Task<void> VaultService::changeVault(std::function<void(VaultData&)> change) {
  auto queued = [this, change = std::move(change)]() mutable {
    return applyAndSave(std::move(change));
  };
  // Made in a statement of its own: see the g++ 12 note in platform/async/task.h.
  Task<void> run = changeQueue_.run(std::move(queued));
  co_await run;
}

Task<void> VaultService::applyAndSave(std::function<void(VaultData&)> change) {
  ensureUnlocked();
  const std::optional<std::string> path = active_.path;
  VaultData before = *active_.vaultData;
  std::optional<VaultFile> envelopeBefore = active_.vaultFile;
  std::exception_ptr failure;
  try {
    change(*active_.vaultData);
    co_await saveVault();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // Memory keeps only what the file holds. A vault locked or left meanwhile is not touched.
    if (isUnlocked() && active_.path == path) {
      active_.vaultData = std::move(before);
      active_.vaultFile = std::move(envelopeBefore);
    }
    std::rethrow_exception(failure);
  }
  notifyDataChanged();
}

}  // namespace brimlode::core
