/*
 * Decides for one vault whether the local or the remote text wins, and keeps the losing text as a
 * conflict copy where needed. syncRound settles the plain cases and leaves differing checksums to
 * resolveConflict. The uploads, downloads and deletions act on currentVaultId_, so the copy
 * methods switch that id for a while and must put it back before they end.
 */
#include "cloud/sync_backend.h"

#include <exception>
#include <utility>

#include "cloud/sync_results.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"

namespace brimlode::cloud {

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("SyncBackend");
  return log;
}

}  // namespace

void SyncBackend::setCurrentVault(std::string id, std::string name) {
  currentVaultId_ = std::move(id);
  currentVaultName_ = std::move(name);
}

// An unknown vault gives none, which equals no checksum, so resolveConflict then keeps the remote
// text before overwriting it.
std::optional<std::string> SyncBackend::lastSyncedChecksum(const std::string& vaultId) const {
  auto found = lastSynced_.find(vaultId);
  if (found == lastSynced_.end()) return std::nullopt;
  return found->second;
}

void SyncBackend::noteSynced(const std::string& vaultId, std::string checksum) {
  lastSynced_[vaultId] = std::move(checksum);
}

platform::Task<core::SyncResult> SyncBackend::syncRound(std::string localText,
                                                        core::VaultSyncInfo localInfo) {
  // A copy saved by an earlier run must not let deleteConflictCopies work in this one.
  localCopyOfRun_.reset();
  std::optional<RemoteVaultMeta> remote = co_await fetchRemoteMeta();
  if (!remote) {
    // Noted only after the upload, so a failed upload leaves the last known checksum as it was.
    co_await uploadVault(localText);
    noteSynced(currentVaultId_, localInfo.checksum);
    co_return syncPushedLocal();
  }
  if (localInfo.checksum == remote->checksum) {
    noteSynced(currentVaultId_, remote->checksum);
    co_return syncNoChange();
  }
  core::SyncResult result =
      co_await resolveConflict(std::move(localText), std::move(localInfo), std::move(*remote));
  co_return result;
}

platform::Task<core::SyncResult> SyncBackend::resolveConflict(std::string localText,
                                                              core::VaultSyncInfo localInfo,
                                                              RemoteVaultMeta remote) {
  if (localInfo.checksum == remote.checksum) co_return syncNoChange();
  // Equal times, such as 2000 and 2000, go to the local side.
  if (localInfo.lastModified >= remote.lastModified) {
    // The remote text may hold another device's edits: keep it before it is overwritten.
    if (lastSyncedChecksum(currentVaultId_) != remote.checksum) {
      std::optional<std::string> remoteText = co_await downloadVault();
      // Ends before the upload, so a remote text that could not be kept is not overwritten; a
      // failing copy throws with the same effect.
      if (!remoteText) co_return syncError("Remote-Daten konnten nicht heruntergeladen werden.");
      std::string copyId = co_await saveConflictCopy(std::move(*remoteText));
      // This id is not put into localCopyOfRun_, so deleteConflictCopies leaves the copy alone
      // after a local win.
      logger().info("remote text kept as " + copyId + " before the local version replaces it");
    }
    co_await uploadVault(localText);
    noteSynced(currentVaultId_, localInfo.checksum);
    // The local text is already the vault's: giving it back would let callers apply it again
    // over edits saved meanwhile.
    co_return syncConflictResolved(std::nullopt, "Lokale Version");
  }
  // A failed backup does not stop the remote win; the result carries the flag to the caller.
  bool backupSaved = false;
  try {
    localCopyOfRun_ = co_await saveConflictCopy(localText);
    backupSaved = true;
  } catch (...) {
    logger().warning("conflict copy failed: " +
                     platform::describeException(std::current_exception()));
  }
  std::optional<std::string> remoteText = co_await downloadVault();
  if (!remoteText) co_return syncError("Remote-Daten konnten nicht heruntergeladen werden.");
  co_return syncConflictResolved(std::move(remoteText), "Server-Version", backupSaved);
}

// For "default" at 1700000000000 ms the copy is "default-conflict-1700000000000". The failure is
// held back until the current id is restored, since later calls would otherwise act on the copy.
platform::Task<std::string> SyncBackend::saveConflictCopy(std::string text) {
  const std::string id = currentVaultId_;
  const std::string copyId = id + "-conflict-" + std::to_string(clock_.nowMs());
  currentVaultId_ = copyId;
  std::exception_ptr failure;
  try {
    co_await uploadVault(std::move(text));
  } catch (...) {
    failure = std::current_exception();
  }
  currentVaultId_ = id;
  if (failure) std::rethrow_exception(failure);
  co_return copyId;
}

platform::Task<void> SyncBackend::uploadConflictCopy(std::string text) {
  localCopyOfRun_ = co_await saveConflictCopy(std::move(text));
}

platform::Task<void> SyncBackend::deleteConflictCopies() {
  if (!localCopyOfRun_) co_return;
  const std::string id = currentVaultId_;
  // The full id with the mark keeps other vaults out: "work-conflict-" does not match
  // "work2-conflict-5".
  const std::string prefix = id + "-conflict-";
  std::vector<std::string> ids;
  bool listed = true;
  try {
    ids = co_await listVaultIds();
  } catch (...) {
    listed = false;
  }
  if (listed) {
    for (const std::string& candidate : ids) {
      if (!candidate.starts_with(prefix) || candidate == *localCopyOfRun_) continue;
      currentVaultId_ = candidate;
      // Each deletion has its own handler, so one failure does not keep the remaining copies from
      // being tried.
      try {
        // A location cached under the previous id must not serve for this one; the same holds
        // after the id is switched back below.
        forgetCachedLocation();
        co_await deleteVault();
      } catch (...) {
        logger().info("conflict copy " + candidate + " not deleted");
      }
    }
  }
  currentVaultId_ = id;
  forgetCachedLocation();
}

}  // namespace brimlode::cloud
