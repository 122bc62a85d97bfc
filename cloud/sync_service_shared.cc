// The sync run of a shared vault and the start of the per-entry migration.
#include <exception>

#include "cloud/sync_error_message.h"
#include "cloud/sync_results.h"
#include "cloud/sync_service.h"
#include "cloud/v2_entry_uploader.h"
#include "core/envelope/vault_file.h"
#include "core/records/exceptions.h"
#include "core/storage/vault_file_name.h"
#include "core/storage/vault_file_write_queue.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"

namespace brimlode::cloud {

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("SyncService");
  return log;
}

}  // namespace

void SyncService::startV2Migration(const std::string& syncedVaultId) {
  // A background vault's run does not migrate the active one, and a shared vault's entries
  // never go into the personal storage.
  if (vault_ == nullptr || vault_->currentVaultId() != syncedVaultId) return;
  const std::optional<core::VaultMeta>& active = vault_->currentVault();
  if (active && active->isShared) return;
  vault_->startV2Migration([this](core::V2MigrationSnapshot snapshot) {
    return migrateVaultToV2IfNeeded(*vault_, cloudApiClient(), std::move(snapshot));
  });
}

platform::Task<void> SyncService::keepSharedConflictBackup(const std::string& fileText) {
  std::exception_ptr failure;
  try {
    const std::string path =
        core::vaultFilePathForName("conflict-" + std::to_string(clock_.nowMs()) + ".brimlode")
            .string();
    // Parsed first, so that only a whole vault file is kept; written as any vault file is.
    co_await core::writeVaultFileQueued(path, core::VaultFile::fromJsonText(fileText));
    logger().info("Shared-Vault Konflikt: lokale Sicherungskopie → " + path);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logger().warning("Shared-Vault Konflikt: lokale Sicherungskopie fehlgeschlagen: " +
                     platform::describeException(failure));
    // Without the copy, taking the server's version would lose the local edits.
    std::rethrow_exception(failure);
  }
}

platform::Task<core::SyncResult> SyncService::syncSharedVault(std::string fileText,
                                                              core::VaultSyncInfo syncInfo,
                                                              std::string sharedVaultId) {
  // 1.
  if (provider_ != core::SyncProvider::pellix || !cloudApiClient_) {
    co_return syncError("Shared-Vault-Sync erfordert Pellix Cloud.");
  }
  // A run in flight owns the back-end; this one waits for the next change.
  if (running_.isSet()) co_return syncNoChange();
  SyncRunGuard run = running_.begin();
  CloudApiClient& client = *cloudApiClient_;
  std::exception_ptr failure;
  // 2.
  if (!client.isLoggedIn() || !client.hasAccessToken()) {
    try {
      co_await client.loadSession();
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      std::string message = syncErrorMessage(failure);
      run.release();
      notify();
      co_return syncError(std::move(message));
    }
  }
  // 3.
  lastError_.reset();
  notify();
  core::SyncResult result;
  bool revoked = false;
  std::exception_ptr rotationOverdue;
  try {
    // 4.-6.
    std::optional<RemoteVaultMeta> remote = co_await client.fetchSharedVaultMeta(sharedVaultId);
    if (remote && syncInfo.checksum == remote->checksum) {
      result = syncNoChange();
    } else if (!remote || syncInfo.lastModified >= remote->lastModified) {
      co_await client.uploadSharedVault(sharedVaultId, fileText);
      result = syncPushedLocal();
    } else {
      // 7. The server's version is taken only once the local one is kept.
      co_await keepSharedConflictBackup(fileText);
      std::optional<std::string> remoteText = co_await client.downloadSharedVault(sharedVaultId);
      result = remoteText ? syncConflictResolved(std::move(remoteText), "Server-Version", true)
                          : syncError("Remote-Daten nicht verfügbar.");
    }
    lastSync_ = clock_.nowMs();
  } catch (const core::PellixCloudAccessRevokedException&) {
    revoked = true;
  } catch (const core::PellixCloudKeyRotationOverdueException&) {
    rotationOverdue = std::current_exception();
  } catch (...) {
    failure = std::current_exception();
  }
  // 8.
  if (revoked) {
    logger().info("Zugriff auf Shared-Vault " + sharedVaultId + " entzogen.");
    result = syncAccessRevoked();
  } else if (rotationOverdue) {
    // Passed on after the run has ended: the manual sync tells owner and member apart by it.
    lastError_ = syncErrorMessage(rotationOverdue);
    run.release();
    notify();
    std::rethrow_exception(rotationOverdue);
  } else if (failure) {
    lastError_ = syncErrorMessage(failure);
    logger().info("shared sync of " + sharedVaultId +
                  " failed: " + platform::describeException(failure));
    result = syncError(*lastError_);
  }
  // 9.
  run.release();
  notify();
  co_return result;
}

}  // namespace brimlode::cloud
