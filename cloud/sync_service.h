#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cloud/cloud_api_client.h"
#include "cloud/cloud_endpoint.h"
#include "core/records/enumerations.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/clock.h"
#include "platform/listeners.h"
#include "platform/preferences.h"
#include "platform/secure_storage.h"
#include "shell/sync_service_access.h"

namespace brimlode::cloud {

// The preference that keeps the chosen sync provider by its name.
inline constexpr char kSyncActiveProviderPreference[] = "sync_active_provider";

// The one sync service. This build has no sync back-end, so the vaults stay local: the service
// keeps the local provider, and its sync runs and its reaction to an unlock do nothing.
class SyncService final : public shell::SyncServiceAccess {
 public:
  static constexpr std::chrono::milliseconds kDebounce{2000};

  SyncService(platform::Preferences& preferences, platform::Timers& timers,
              const platform::Clock& clock, platform::SecureStorage& secureStorage,
              CloudEndpoint cloudEndpoint = {})
      : preferences_(preferences),
        timers_(timers),
        clock_(clock),
        secureStorage_(secureStorage),
        cloudEndpoint_(std::move(cloudEndpoint)) {}
  SyncService(const SyncService&) = delete;
  SyncService& operator=(const SyncService&) = delete;

  platform::Subscription addListener(std::function<void()> listener) override {
    return listeners_.add(std::move(listener));
  }

  core::SyncProvider activeProvider() const { return provider_; }
  bool isSyncing() const { return syncing_; }
  const std::optional<std::string>& errorMessage() const { return errorMessage_; }
  bool hasPendingAuthorization() const { return false; }
  int64_t pendingInvitationCount() const override { return 0; }
  // Whether an active back-end reports itself connected: there is none here.
  bool isConnected() const override { return false; }

  // The own cloud's client, made on first use and kept as long as the service.
  CloudApiClient& cloudApiClient();

  // The vault service the runs work on (start-up connects the two).
  void attachVault(core::VaultService& vault) { vault_ = &vault; }
  core::VaultService* vault() const { return vault_; }

  // Takes up the provider chosen in an earlier run. None saved, or the local one: false. A saved
  // provider whose back-end this build lacks is neither selected nor forgotten: the service
  // stays local, the preference keeps it, false. A failing store passes to the caller.
  platform::Task<bool> restoreProvider();

  // Starts a sync run of the active vault 2 s after the last call (the vault's after-change
  // hook); never fails towards the caller.
  void scheduleSync();

  // Syncs after an unlock when a back-end of a provider other than the local one is active.
  platform::Task<void> onVaultUnlocked(core::VaultService& vault) override;

 private:
  platform::Preferences& preferences_;
  platform::Timers& timers_;
  const platform::Clock& clock_;
  platform::SecureStorage& secureStorage_;
  CloudEndpoint cloudEndpoint_;
  std::unique_ptr<CloudApiClient> cloudApiClient_;
  core::VaultService* vault_ = nullptr;
  core::SyncProvider provider_ = core::SyncProvider::local;
  bool syncing_ = false;
  std::optional<std::string> errorMessage_;
  platform::TimerHandle debounce_;
  platform::ListenerList<> listeners_;
};

}  // namespace brimlode::cloud
