// The sync runs of SyncService and what it does with their results.
#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "cloud/sync_error_message.h"
#include "cloud/sync_results.h"
#include "cloud/sync_service.h"
#include "core/envelope/vault_file.h"
#include "core/records/exceptions.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"

namespace brimlode::cloud {

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("SyncService");
  return log;
}

bool carriesPulledData(const core::SyncResult& result) {
  return (result.action == core::SyncAction::pulledRemote ||
          result.action == core::SyncAction::conflictResolved) &&
         result.data.has_value();
}

bool isSharedVault(const std::optional<core::VaultMeta>& meta) {
  return meta && meta->isShared && meta->sharedVaultId && !meta->sharedVaultId->empty();
}

std::string describe(const core::SyncResult& result) {
  return std::string(core::enumName(result.action)) + ": " + result.message;
}

}  // namespace

void SyncService::scheduleSync() {
  try {
    debounce_ = timers_.startOneShot(
        kDebounce, [this] { spawnCounted([this] { return syncActiveVault(); }); });
  } catch (...) {
    logger().warning("scheduleSync could not start its timer");
  }
}

platform::Task<core::SyncResult> SyncService::syncVault(std::string fileText,
                                                        core::VaultSyncInfo syncInfo,
                                                        std::string vaultId,
                                                        std::string vaultName) {
  // 1.-2.
  if (backend_ == nullptr) co_return syncError("Kein Sync-Anbieter konfiguriert.");
  if (running_.isSet()) co_return syncNoChange();
  // 3. From here on only this run changes the back-end's current vault.
  SyncRunGuard run = running_.begin();
  SyncBackend& backend = *backend_;
  lastError_.reset();
  notify();
  backend.setCurrentVault(vaultId, vaultName);
  // 4.-5.
  std::exception_ptr failure;
  core::SyncResult result;
  try {
    if (!backend.isConnected()) co_await backend.connect();
    result = co_await backend.sync(std::move(fileText), std::move(syncInfo));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    lastError_ = syncErrorMessage(failure);
    logger().info("sync of " + vaultId + " failed: " + platform::describeException(failure));
    run.release();
    notify();
    co_return syncError(*lastError_);
  }
  // A remote version may replace the local one only once the local text is kept as a copy.
  if (carriesPulledData(result) && !backend.conflictCopyOfThisRun()) {
    lastError_ = "Sync fehlgeschlagen. Bitte später erneut versuchen.";
    logger().info("remote version of " + vaultId + " not taken: the local one has no copy");
    run.release();
    notify();
    co_return syncError(*lastError_);
  }
  // 6.
  lastSync_ = clock_.nowMs();
  if (result.action == core::SyncAction::conflictResolved) {
    try {
      co_await backend.deleteConflictCopies();
    } catch (...) {
      logger().info("conflict copy cleanup failed");
    }
  }
  run.release();
  notify();
  // 7.
  refreshPendingInvitations();
  if (result.action != core::SyncAction::error && &backend == cloudApiClient_.get()) {
    startV2Migration(vaultId);
  }
  co_return result;
}

bool SyncService::mayRunAutomatically() const {
  return vault_ != nullptr && vault_->isUnlocked() && backend_ != nullptr &&
         provider_ != core::SyncProvider::local;
}

platform::Task<void> SyncService::applyPulled(const core::SyncResult& result,
                                              const std::string& vaultId,
                                              const std::string& comparedChecksum, bool toSession) {
  const std::string text = *result.data;
  bool applied = false;
  if (toSession) {
    applied = co_await vault_->applyPulledVaultToSession(vaultId, comparedChecksum, text);
  } else {
    applied = co_await vault_->applyPulledVault(vaultId, comparedChecksum, text);
  }
  if (applied) {
    if (backend_ != nullptr) {
      backend_->noteSynced(vaultId, core::VaultFile::fromJsonText(text).sync.checksum);
    }
    co_return;
  }
  // The vault changed while the run was out: the next run compares again.
  logger().info("pulled version of " + vaultId + " not applied: the vault changed meanwhile");
  scheduleSync();
}

platform::Task<bool> SyncService::syncActiveVaultOnce(const char* diagnosticPrefix) {
  core::VaultService& vault = *vault_;
  std::string fileText = vault.exportVaultFileJson();
  core::VaultSyncInfo syncInfo = vault.activeVaultFile()->sync;
  std::optional<core::VaultMeta> meta = vault.currentVault();
  const std::string vaultId = meta ? meta->id : "default";
  const std::string comparedChecksum = syncInfo.checksum;
  std::string vaultName = meta ? meta->name : "Standard";
  // g++ 12 mis-builds a co_await inside a conditional expression: one statement each.
  core::SyncResult result;
  if (isSharedVault(meta)) {
    result =
        co_await syncSharedVault(std::move(fileText), std::move(syncInfo), *meta->sharedVaultId);
  } else {
    result =
        co_await syncVault(std::move(fileText), std::move(syncInfo), vaultId, std::move(vaultName));
  }
  if (result.action == core::SyncAction::accessRevoked && meta) {
    co_await vault.removeRevokedVault(meta->id);
    logger().info("Vault " + meta->id + " entfernt (Zugriff entzogen).");
    co_return false;
  }
  if (carriesPulledData(result)) co_await applyPulled(result, vaultId, comparedChecksum, false);
  // Awaited, so that the registry goes up before the other vaults' runs use the back-end.
  if (result.action == core::SyncAction::pushedLocal ||
      result.action == core::SyncAction::conflictResolved) {
    co_await uploadRegistry();
  }
  logger().info(diagnosticPrefix + describe(result));
  co_return true;
}

platform::Task<void> SyncService::syncActiveVault() {
  if (!mayRunAutomatically()) co_return;
  if (running_.isSet()) {
    rerunAfterRun_ = true;
    co_return;
  }
  bool goOn = true;
  try {
    goOn = co_await syncActiveVaultOnce("");
  } catch (...) {
    logger().info("sync of the active vault failed: " +
                  platform::describeException(std::current_exception()));
  }
  if (goOn) co_await syncOtherVaults(*vault_);
}

platform::Task<void> SyncService::onVaultUnlocked(core::VaultService& vault) {
  if (vault_ == nullptr) vault_ = &vault;
  if (!mayRunAutomatically() || running_.isSet()) co_return;
  bool goOn = true;
  try {
    goOn = co_await syncActiveVaultOnce("Unlock-Sync: ");
  } catch (...) {
    logger().info("unlock sync failed: " + platform::describeException(std::current_exception()));
  }
  if (!goOn) co_return;
  co_await syncOtherVaults(vault);
  if (firmVaultReconciliation_) co_await firmVaultReconciliation_(vault);
}

platform::Task<void> SyncService::syncOtherVaults(core::VaultService& vault) {
  if (backend_ == nullptr || provider_ == core::SyncProvider::local) co_return;
  std::vector<core::OtherUnlockedVaultFile> others = vault.otherUnlockedVaultFiles();
  for (core::OtherUnlockedVaultFile& other : others) {
    const std::string id = other.vaultId;
    try {
      const std::string comparedChecksum = other.syncInfo.checksum;
      std::string vaultName = other.meta ? other.meta->name : "Standard";
      core::SyncResult result;
      if (isSharedVault(other.meta)) {
        result = co_await syncSharedVault(std::move(other.fileJson), std::move(other.syncInfo),
                                          *other.meta->sharedVaultId);
      } else {
        result = co_await syncVault(std::move(other.fileJson), std::move(other.syncInfo), id,
                                    std::move(vaultName));
      }
      if (result.action == core::SyncAction::accessRevoked && other.meta) {
        co_await vault.removeRevokedVault(other.meta->id);
        logger().info("Background vault " + id + " entfernt (Zugriff entzogen).");
        continue;
      }
      if (carriesPulledData(result)) co_await applyPulled(result, id, comparedChecksum, true);
      logger().info("Background " + id + ": " + std::string(core::enumName(result.action)));
    } catch (...) {
      logger().info("Background vault " + id + " sync failed");
    }
  }
}

platform::Task<void> SyncService::uploadRegistry() {
  if (backend_ == nullptr || provider_ == core::SyncProvider::local) co_return;
  SyncBackend& backend = *backend_;
  std::exception_ptr failure;
  try {
    const bool mayUpload = co_await releaseHeldRegistry(backend);
    if (!mayUpload) co_return;
    std::vector<core::VaultMeta> records = co_await core::loadVaultRegistry();
    std::string text;
    if (records.empty()) co_return;
    nlohmann::ordered_json vaults = nlohmann::ordered_json::array();
    for (const core::VaultMeta& record : records) vaults.push_back(record.toJson());
    nlohmann::ordered_json registry = {{"vaults", std::move(vaults)}};
    text = registry.dump();
    co_await backend.uploadRegistry(std::move(text));
    logger().info("Registry hochgeladen (" + std::to_string(records.size()) + " Vaults)");
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    lastError_ = syncErrorMessage(failure);
    notify();
  }
}

namespace {

// Under the registry lock: the local records of the ids the remote registry knows become the
// remote ones; which vault is default stays as it is here.
platform::Task<void> takeRemoteRecords(std::vector<core::VaultMeta> remote) {
  std::vector<core::VaultMeta> records = co_await core::loadVaultRegistryHeld();
  for (core::VaultMeta& record : records) {
    auto found = std::find_if(remote.begin(), remote.end(),
                              [&](const core::VaultMeta& other) { return other.id == record.id; });
    if (found == remote.end()) continue;
    const bool isDefault = record.isDefault;
    record = *found;
    record.isDefault = isDefault;
  }
  co_await core::writeVaultRegistryHeld(core::vaultDirectory(), std::move(records));
}

}  // namespace

void SyncService::reportError(std::string message) {
  lastError_ = std::move(message);
  notify();
}

void SyncService::holdRegistryUploadUntilRemoteRead() {
  try {
    preferences_.setBool(kRegistryUploadHeldPreference, true);
  } catch (...) {
    logger().warning("Holding the registry upload failed: " +
                     platform::describeException(std::current_exception()));
  }
}

platform::Task<bool> SyncService::releaseHeldRegistry(SyncBackend& backend) {
  if (!preferences_.getBool(kRegistryUploadHeldPreference).value_or(false)) co_return true;
  std::optional<std::string> text;
  std::exception_ptr failure;
  try {
    text = co_await backend.downloadRegistry();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logger().warning("Registry upload held, the remote registry is still unread: " +
                     platform::describeException(failure));
    co_return false;
  }
  if (text) {
    const std::vector<core::VaultMeta> remote = core::decodeVaultRegistry(*text);
    platform::Task<void> taken =
        core::registryLock().run([&remote] { return takeRemoteRecords(remote); });
    co_await taken;
    if (vault_ != nullptr) co_await vault_->adoptRegistryChange();
  }
  preferences_.remove(kRegistryUploadHeldPreference);
  logger().info("Remote registry read again; the registry upload goes on");
  co_return true;
}

platform::Task<core::SyncResult> SyncService::syncNow() {
  core::VaultService& vault = *vault_;
  vault.ensureUnlocked();
  std::optional<core::VaultMeta> meta = vault.currentVault();
  const std::string vaultId = meta ? meta->id : "default";
  core::VaultSyncInfo syncInfo = vault.activeVaultFile()->sync;
  const std::string comparedChecksum = syncInfo.checksum;
  std::string fileText = vault.exportVaultFileJson();
  std::string vaultName = meta ? meta->name : "Standard";
  core::SyncResult result =
      co_await syncVault(std::move(fileText), std::move(syncInfo), vaultId, std::move(vaultName));
  if (carriesPulledData(result)) co_await applyPulled(result, vaultId, comparedChecksum, false);
  co_return result;
}

}  // namespace brimlode::cloud
