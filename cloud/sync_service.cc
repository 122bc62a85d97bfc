#include "cloud/sync_service.h"

#include "platform/logger.h"

namespace brimlode::cloud {

CloudApiClient& SyncService::cloudApiClient() {
  if (!cloudApiClient_) {
    cloudApiClient_ = std::make_unique<CloudApiClient>(CloudApiClientDependencies{
        .secureStorage = secureStorage_,
        .clock = clock_,
        .timers = timers_,
        .endpoint = cloudEndpoint_,
    });
  }
  return *cloudApiClient_;
}

platform::Task<bool> SyncService::restoreProvider() {
  std::optional<std::string> saved = preferences_.getString(kSyncActiveProviderPreference);
  if (!saved || *saved == "local") co_return false;
  platform::Logger("SyncService")
      .info("saved provider " + *saved + " has no back-end in this build; staying local");
  co_return false;
}

void SyncService::scheduleSync() {
  try {
    // A run needs a back-end of the active provider; the local provider has none, so the run
    // at the end of the debounce finds nothing to do.
    debounce_ = timers_.startOneShot(kDebounce, [] {});
  } catch (...) {
    platform::Logger("SyncService").warning("scheduleSync could not start its timer");
  }
}

platform::Task<void> SyncService::onVaultUnlocked(core::VaultService&) {
  // Nothing to sync with the local provider, the only one of this build.
  co_return;
}

}  // namespace brimlode::cloud
