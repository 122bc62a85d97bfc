// What the sync service brings back from a remote store: a pulled vault file taken in place of the
// local one, and a vault whose access was withdrawn.
#include <utility>

#include "core/crypto/vault_crypto.h"
#include "core/records/exceptions.h"
#include "core/service/vault_service.h"
#include "core/storage/vault_file_write_queue.h"
#include "core/storage/vault_registry_changes.h"
#include "core/unlock/firm_vault_keys.h"

namespace brimlode::core {

using platform::Task;

namespace {

// The pulled text as an envelope and the data it holds under the vault's own payload key.
std::pair<VaultFile, VaultData> openPulledFile(const std::string& fileText, const VaultKeys& keys) {
  VaultFile file = VaultFile::fromJsonText(fileText);
  platform::SecretBytes payload =
      openVaultText(file.data, file.encryption.iv, file.encryption.tag, keys.payloadKey());
  VaultData data = VaultData::fromJsonText(payload.textView());
  return {std::move(file), std::move(data)};
}

}  // namespace

Task<bool> VaultService::applyPulledVault(std::string vaultId, std::string comparedChecksum,
                                          std::string fileText) {
  auto queued = [this, vaultId = std::move(vaultId), comparedChecksum = std::move(comparedChecksum),
                 fileText = std::move(fileText)]() {
    return adoptPulledActiveVault(vaultId, comparedChecksum, fileText);
  };
  // Made in a statement of its own: see the g++ 12 note in platform/async/task.h.
  Task<bool> run = changeQueue_.run(std::move(queued));
  bool applied = co_await run;
  co_return applied;
}

Task<bool> VaultService::adoptPulledActiveVault(std::string vaultId, std::string comparedChecksum,
                                                std::string fileText) {
  ensureUnlocked();
  // A save or a switch since the run compared the checksums: the pulled text would undo it.
  if (currentVaultId() != vaultId || !active_.vaultFile || !active_.keys || !active_.path ||
      active_.vaultFile->sync.checksum != comparedChecksum) {
    co_return false;
  }
  auto [file, data] = openPulledFile(fileText, *active_.keys);
  const std::string path = *active_.path;
  const std::optional<std::string> recordId =
      active_.meta ? std::optional(active_.meta->id) : std::nullopt;
  co_await writeVaultFileQueued(path, file);
  adoptSavedVault(recordId, path, std::move(data), std::move(file), std::nullopt);
  notifyDataChanged();
  co_return true;
}

Task<bool> VaultService::applyPulledVaultToSession(std::string vaultId,
                                                   std::string comparedChecksum,
                                                   std::string fileText) {
  auto queued = [this, vaultId = std::move(vaultId), comparedChecksum = std::move(comparedChecksum),
                 fileText = std::move(fileText)]() -> Task<bool> {
    const UnlockedVaultSession* session = unlockedSessions_.find(vaultId);
    if (session == nullptr || session->vaultFile.sync.checksum != comparedChecksum) {
      co_return false;
    }
    auto [file, data] = openPulledFile(fileText, session->keys);
    const std::string path = session->path;
    co_await writeVaultFileQueued(path, file);
    UnlockedVaultSession* open = unlockedSessions_.find(vaultId);
    if (open != nullptr && open->path == path) {
      open->vaultData = std::move(data);
      open->vaultFile = std::move(file);
    }
    notifyDataChanged();
    co_return true;
  };
  Task<bool> run = changeQueue_.run(std::move(queued));
  bool applied = co_await run;
  co_return applied;
}

Task<void> VaultService::removeRevokedVault(std::string vaultId) {
  if (isActiveVault(vaultId)) {
    for (const VaultMeta& other : registry_) {
      if (other.id == vaultId) continue;
      co_await switchVault(other);
      break;
    }
  }
  // Taken after the switch, which keeps the vault it leaves among the open ones.
  if (std::optional<UnlockedVaultSession> session = unlockedSessions_.take(vaultId)) {
    session->keys.wipe();
  }
  if (secureStorage_ != nullptr) co_await deleteFirmVaultKey(*secureStorage_, vaultId);
  try {
    co_await removeVaultRegistryEntry(vaultId);
  } catch (...) {
    platform::Logger("VaultService").warning("registry entry of a revoked vault not removed");
  }
  dropFromShownVaults(vaultId);
  co_await reloadRegistry();
  notifyListeners();
}

}  // namespace brimlode::core
