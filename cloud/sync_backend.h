#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/envelope/vault_sync_info.h"
#include "core/service/sync_result.h"
#include "platform/async/task.h"
#include "platform/clock.h"

namespace brimlode::cloud {

// What the remote side says of its copy of a vault.
struct RemoteVaultMeta {
  int64_t lastModified = 0;  // ms since the epoch
  std::string checksum{};
  std::string deviceId{};
};

// A remote store of vault files (the own cloud, a cloud drive). Its vault operations act on the
// current vault, which only the sync run that holds the service's isSyncing flag changes.
class SyncBackend {
 public:
  virtual ~SyncBackend() = default;
  SyncBackend(const SyncBackend&) = delete;
  SyncBackend& operator=(const SyncBackend&) = delete;

  const std::string& currentVaultId() const { return currentVaultId_; }
  const std::string& currentVaultName() const { return currentVaultName_; }
  void setCurrentVault(std::string id, std::string name);

  virtual bool isConnected() const = 0;
  virtual platform::Task<void> connect() = 0;
  virtual platform::Task<void> disconnect() = 0;
  // Checks the connection (throwing the back-end's own exception), then runs syncRound.
  virtual platform::Task<core::SyncResult> sync(std::string localText,
                                                core::VaultSyncInfo localInfo) = 0;

  // None when the remote side has no copy of the current vault.
  virtual platform::Task<std::optional<RemoteVaultMeta>> fetchRemoteMeta() = 0;
  virtual platform::Task<void> uploadVault(std::string fileText) = 0;
  virtual platform::Task<std::optional<std::string>> downloadVault() = 0;
  virtual platform::Task<std::vector<std::string>> listVaultIds() = 0;
  virtual platform::Task<void> deleteVault() = 0;
  virtual platform::Task<std::optional<std::string>> downloadRegistry() = 0;
  virtual platform::Task<void> uploadRegistry(std::string text) = 0;
  // Drops a cached remote location of the current vault; most back-ends keep none.
  virtual void forgetCachedLocation() {}

  // One sync of the current vault: upload when the remote has no copy, nothing when the
  // checksums agree, else resolveConflict.
  platform::Task<core::SyncResult> syncRound(std::string localText, core::VaultSyncInfo localInfo);
  // The newer side wins, ties go to the local one. A remote win first saves the local text as a
  // conflict copy and gives the remote text as data; a local win pushes and gives no data, after
  // keeping the remote text as a conflict copy when it is not the one this device last synced.
  platform::Task<core::SyncResult> resolveConflict(std::string localText,
                                                   core::VaultSyncInfo localInfo,
                                                   RemoteVaultMeta remote);
  // Uploads the text under id + "-conflict-" + the time in ms; the current id comes back on
  // every path.
  platform::Task<void> uploadConflictCopy(std::string text);
  // Deletes the older conflict copies of the current vault, only in a run that saved the local
  // text as a copy, and never that copy. Failures end or skip quietly.
  platform::Task<void> deleteConflictCopies();

  // The id of the local text's conflict copy this run saved, if any.
  const std::optional<std::string>& conflictCopyOfThisRun() const { return localCopyOfRun_; }
  // The checksum of the remote copy this device last synced with (pushed, found equal or
  // applied); none when unknown.
  std::optional<std::string> lastSyncedChecksum(const std::string& vaultId) const;
  void noteSynced(const std::string& vaultId, std::string checksum);

 protected:
  explicit SyncBackend(const platform::Clock& clock) : clock_(clock) {}

 private:
  // Uploads the text as a conflict copy and gives its id.
  platform::Task<std::string> saveConflictCopy(std::string text);

  const platform::Clock& clock_;
  std::string currentVaultId_ = "default";
  std::string currentVaultName_ = "Standard";
  std::optional<std::string> localCopyOfRun_;
  std::map<std::string, std::string> lastSynced_;
};

}  // namespace brimlode::cloud
