#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cloud/cloud_api_client.h"
#include "cloud/cloud_endpoint.h"
#include "cloud/drive_settings.h"
#include "cloud/dropbox_sync_client.h"
#include "cloud/gdrive_sync_client.h"
#include "cloud/onedrive_sync_client.h"
#include "cloud/sync_backend.h"
#include "cloud/sync_run_guard.h"
#include "core/envelope/vault_sync_info.h"
#include "core/records/enumerations.h"
#include "core/records/vault_meta.h"
#include "core/service/sync_connection.h"
#include "core/service/sync_result.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/clock.h"
#include "platform/listeners.h"
#include "platform/preferences.h"
#include "platform/secure_storage.h"
#include "shell/link_opener.h"
#include "shell/sync_service_access.h"

namespace brimlode::cloud {

// The preference that keeps the chosen sync provider by its name.
inline constexpr char kSyncActiveProviderPreference[] = "sync_active_provider";
// Set while the local registry was made by a restore that could not read the remote one: it holds
// fallback names, so it must not replace the remote registry before that has been read.
inline constexpr char kRegistryUploadHeldPreference[] = "sync_registry_upload_held";

// The one sync service: the provider and its back-end, the sync runs after a change (2 s
// debounce), at unlock and on demand, the runs of the other open vaults, the registry upload, and
// what comes back (pulled vaults, revoked ones). Runs are exclusive: while one holds isSyncing,
// no other touches the back-end's current vault. A cloud drive is signed in to with OAuth and
// PKCE (sync_service_oauth.cc).
class SyncService final : public shell::SyncServiceAccess, public core::SyncConnection {
 public:
  static constexpr std::chrono::milliseconds kDebounce{2000};

  SyncService(platform::Preferences& preferences, platform::Timers& timers,
              const platform::Clock& clock, platform::SecureStorage& secureStorage,
              CloudEndpoint cloudEndpoint = {}, CloudDriveSettings driveSettings = {});
  SyncService(const SyncService&) = delete;
  SyncService& operator=(const SyncService&) = delete;

  platform::Subscription addListener(std::function<void()> listener) override {
    return listeners_.add(std::move(listener));
  }

  core::SyncProvider activeProvider() const { return provider_; }
  SyncBackend* backend() const { return backend_; }
  bool isSyncing() const { return running_.isSet(); }
  // No run, automatic run, reconnect or migration is under way or about to start.
  bool isIdle() const {
    return !running_.isSet() && backgroundTasks_ == 0 &&
           (vault_ == nullptr || !vault_->v2MigrationRunning());
  }
  const std::optional<std::string>& errorMessage() const { return lastError_; }
  // A failure of a step outside the runs (the restore's registry read): the error text, notified.
  void reportError(std::string message);
  // The restore wrote a registry without the remote one (see kRegistryUploadHeldPreference).
  void holdRegistryUploadUntilRemoteRead();
  const std::optional<int64_t>& lastSync() const { return lastSync_; }
  // A drive sign-in was started and its callback has not settled it.
  bool hasPendingAuthorization() const { return pkceVerifier_.has_value(); }
  int64_t pendingInvitationCount() const override { return pendingInvitationCount_; }
  void setPendingInvitationCount(int64_t count);
  // An active back-end that reports itself connected.
  bool isConnected() const override { return backend_ != nullptr && backend_->isConnected(); }

  // The own cloud's client, made on first use and kept as long as the service.
  CloudApiClient& cloudApiClient();
  // The Dropbox client, made on first use and kept as long as the service.
  DropboxSyncClient& dropboxClient();
  GDriveSyncClient& gdriveClient();
  OneDriveSyncClient& oneDriveClient();

  // Where the drive sign-ins open the provider's page (the shell's link opener); without one a
  // sign-in cannot open the browser.
  void useLinkOpener(shell::LinkOpener& links) { links_ = &links; }

  // Drive sign-in (sync_service_oauth.cc).
  // Keeps a new verifier and state (replacing a pending pair), notifies and opens the provider's
  // authorize page; a browser that cannot be opened leaves "Browser konnte nicht geöffnet
  // werden." and no sign-in pending, so that it can be started again.
  platform::Task<void> startDropboxAuthorization();
  platform::Task<void> startGoogleDriveAuthorization();
  platform::Task<void> startOneDriveAuthorization();
  // The deep link that ends a drive sign-in ("brimlode://oauth/<provider>?code=..&state=..").
  // True when the code was exchanged and the drive became the provider; false with the reason
  // in lastError otherwise.
  platform::Task<bool> handleOAuthCallback(std::string link) override;

  // The vault service the runs work on (start-up connects the two).
  void attachVault(core::VaultService& vault) { vault_ = &vault; }
  core::VaultService* vault() const { return vault_; }

  // Hooks of the sharing subsystem: the pending-invitation refresh after connects, sign-ins and
  // runs, and the firm-vault reconciliation after the unlock sync. Nothing until it sets them.
  void setInvitationRefresh(std::function<platform::Task<void>()> refresh) {
    invitationRefresh_ = std::move(refresh);
  }
  void setFirmVaultReconciliation(std::function<platform::Task<void>(core::VaultService&)> run) {
    firmVaultReconciliation_ = std::move(run);
  }
  void refreshPendingInvitations();

  // Provider (sync_service.cc).
  // Takes up the provider chosen in an earlier run without network access: none or local gives
  // false; otherwise its back-end is selected, a reconnect starts in the background and the result
  // is true. A saved provider whose back-end this build lacks is neither selected nor forgotten.
  platform::Task<bool> restoreProvider();
  std::optional<core::SyncProvider> loadActiveProvider();
  void saveActiveProvider();
  // Connects the provider's back-end from an idle of the main loop; a failure leaves the provider
  // selected in offline mode.
  void reconnectInBackground(core::SyncProvider provider);
  platform::Task<void> switchProvider(core::SyncProvider provider);
  platform::Task<void> disconnect();

  // The own-cloud account (sync_service.cc). Register and sign-in make the own cloud the active,
  // saved provider; their failures set lastError and pass on. The account operations pass the
  // client's failures through; a deleted account leaves the service local.
  platform::Task<void> registerAccount(std::string email, platform::SecretBytes password);
  platform::Task<void> login(std::string email, platform::SecretBytes password);
  platform::Task<void> changeEmail(platform::SecretBytes currentPassword, std::string newEmail);
  platform::Task<void> deleteAccount(platform::SecretBytes password);

  // Runs (sync_service_runs.cc).
  // Starts a run of the active vault 2 s after the last call (the vault's after-change hook);
  // never fails towards the caller.
  void scheduleSync();
  // One run of a vault against the back-end; its failures become an error result and lastError.
  platform::Task<core::SyncResult> syncVault(std::string fileText, core::VaultSyncInfo syncInfo,
                                             std::string vaultId = "default",
                                             std::string vaultName = "Standard");
  // The run after the debounce: the active vault, its result handled, then the other open
  // vaults. A run in flight makes it wait for that run's end.
  platform::Task<void> syncActiveVault();
  // One run of a shared vault through the own cloud's shared-vault storage
  // (sync_service_shared.cc), under the same run flag: refused with noChange while another run
  // holds it. A newer server version comes back as data only once the local text is kept as a
  // "conflict-<ms>.brimlode" file in the vault directory. An upload refused until the owner
  // rotates the key sets lastError and throws PellixCloudKeyRotationOverdueException; every
  // other failure becomes an error result.
  platform::Task<core::SyncResult> syncSharedVault(std::string fileText,
                                                   core::VaultSyncInfo syncInfo,
                                                   std::string sharedVaultId);
  platform::Task<void> onVaultUnlocked(core::VaultService& vault) override;
  platform::Task<void> syncOtherVaults(core::VaultService& vault);
  // Uploads the local registry. While it is held after a restore, the remote registry is read
  // first: when that fails nothing is uploaded; otherwise the remote records replace the local
  // ones of the same ids (keeping which vault is default) before the upload.
  platform::Task<void> uploadRegistry();
  // The vault service's manual sync: a run of the active vault with what it pulled applied.
  platform::Task<core::SyncResult> syncNow() override;

 private:
  SyncBackend* backendOf(core::SyncProvider provider);
  CloudDriveDependencies driveDependencies();
  platform::Task<void> startAuthorization(CloudDriveSyncClient& client);
  // The drive client of a callback's first path segment, or none.
  CloudDriveSyncClient* driveClientOf(const std::string& segment, core::SyncProvider& provider);
  void dropPendingAuthorization();
  // Starts a task of the service's own (an automatic run, a reconnect) without waiting, counted
  // until it ends.
  void spawnCounted(std::function<platform::Task<void>()> task);
  platform::Task<void> signIn(bool isLogin, std::string email, platform::SecretBytes password);
  void notify() { listeners_.notify(); }
  // Whether an automatic run may start now.
  bool mayRunAutomatically() const;
  // The active vault's run and its result handling; false when the vault was removed (revoked).
  platform::Task<bool> syncActiveVaultOnce(const char* diagnosticPrefix);
  // Starts the active vault's migration to the per-entry format without waiting, when the run of
  // `syncedVaultId` was that vault's own and it is a personal vault.
  void startV2Migration(const std::string& syncedVaultId);
  // A held registry upload: whether it may go on, having taken the remote records over.
  platform::Task<bool> releaseHeldRegistry(SyncBackend& backend);
  // The local text kept before a newer server version of a shared vault is taken.
  platform::Task<void> keepSharedConflictBackup(const std::string& fileText);
  // Applies what a run of the active vault pulled; the checksum is the one it compared.
  platform::Task<void> applyPulled(const core::SyncResult& result, const std::string& vaultId,
                                   const std::string& comparedChecksum, bool toSession);

  platform::Preferences& preferences_;
  platform::Timers& timers_;
  const platform::Clock& clock_;
  platform::SecureStorage& secureStorage_;
  CloudEndpoint cloudEndpoint_;
  std::unique_ptr<CloudApiClient> cloudApiClient_;
  CloudDriveSettings driveSettings_;
  std::unique_ptr<DropboxSyncClient> dropboxClient_;
  std::unique_ptr<GDriveSyncClient> gdriveClient_;
  std::unique_ptr<OneDriveSyncClient> oneDriveClient_;
  shell::LinkOpener* links_ = nullptr;
  std::optional<std::string> pkceVerifier_;
  std::optional<std::string> oauthState_;
  core::VaultService* vault_ = nullptr;
  core::SyncProvider provider_ = core::SyncProvider::local;
  SyncBackend* backend_ = nullptr;
  SyncRunFlag running_;
  // A debounced run that met a run in flight starts when that run ends.
  bool rerunAfterRun_ = false;
  int backgroundTasks_ = 0;
  std::optional<int64_t> lastSync_;
  std::optional<std::string> lastError_;
  int64_t pendingInvitationCount_ = 0;
  std::function<platform::Task<void>()> invitationRefresh_;
  std::function<platform::Task<void>(core::VaultService&)> firmVaultReconciliation_;
  platform::TimerHandle debounce_;
  platform::ListenerList<> listeners_;
};

}  // namespace brimlode::cloud
