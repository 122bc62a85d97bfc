#include "cloud/sync_service.h"

#include <exception>

#include "cloud/sync_error_message.h"
#include "core/records/exceptions.h"
#include "platform/async/main_context.h"
#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"

namespace brimlode::cloud {

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("SyncService");
  return log;
}

}  // namespace

SyncService::SyncService(platform::Preferences& preferences, platform::Timers& timers,
                         const platform::Clock& clock, platform::SecureStorage& secureStorage,
                         CloudEndpoint cloudEndpoint)
    : preferences_(preferences),
      timers_(timers),
      clock_(clock),
      secureStorage_(secureStorage),
      cloudEndpoint_(std::move(cloudEndpoint)) {
  running_.onEnd([this] {
    if (!rerunAfterRun_) return;
    rerunAfterRun_ = false;
    // From the loop, after the ending run has handed back its result.
    spawnCounted([this] { return syncActiveVault(); });
  });
}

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

SyncBackend* SyncService::backendOf(core::SyncProvider provider) {
  // The cloud drives get their clients with their back-ends.
  return provider == core::SyncProvider::pellix ? &cloudApiClient() : nullptr;
}

void SyncService::setPendingInvitationCount(int64_t count) {
  pendingInvitationCount_ = count < 0 ? 0 : count;
  notify();
}

void SyncService::refreshPendingInvitations() {
  if (invitationRefresh_) platform::spawn(invitationRefresh_());
}

std::optional<core::SyncProvider> SyncService::loadActiveProvider() {
  try {
    std::optional<std::string> saved = preferences_.getString(kSyncActiveProviderPreference);
    if (!saved) return std::nullopt;
    return core::enumFromName<core::SyncProvider>(*saved);
  } catch (...) {
    logger().warning("Provider laden fehlgeschlagen: " +
                     platform::describeException(std::current_exception()));
    return std::nullopt;
  }
}

void SyncService::saveActiveProvider() {
  try {
    preferences_.setString(kSyncActiveProviderPreference, std::string(core::enumName(provider_)));
  } catch (...) {
    logger().warning("Provider speichern fehlgeschlagen: " +
                     platform::describeException(std::current_exception()));
  }
}

platform::Task<bool> SyncService::restoreProvider() {
  std::optional<core::SyncProvider> saved = loadActiveProvider();
  if (!saved || *saved == core::SyncProvider::local) co_return false;
  SyncBackend* backend = backendOf(*saved);
  if (backend == nullptr) {
    logger().info("saved provider " + std::string(core::enumName(*saved)) +
                  " has no back-end in this build; staying local");
    co_return false;
  }
  provider_ = *saved;
  backend_ = backend;
  notify();
  reconnectInBackground(*saved);
  co_return true;
}

void SyncService::spawnCounted(std::function<platform::Task<void>()> task) {
  ++backgroundTasks_;
  platform::postToMainContext([this, task = std::move(task)] {
    platform::spawn([](SyncService* self, platform::Task<void> inner) -> platform::Task<void> {
      try {
        co_await inner;
      } catch (...) {
        logger().warning("background task failed: " +
                         platform::describeException(std::current_exception()));
      }
      --self->backgroundTasks_;
    }(this, task()));
  });
}

void SyncService::reconnectInBackground(core::SyncProvider provider) {
  spawnCounted([this, provider] {
    return [](SyncService* self, core::SyncProvider provider) -> platform::Task<void> {
      SyncBackend* backend = self->backendOf(provider);
      if (backend == nullptr) co_return;
      std::optional<std::string> failure;
      try {
        co_await backend->connect();
        if (provider == core::SyncProvider::pellix) self->refreshPendingInvitations();
      } catch (const core::PellixCloudException& refused) {
        // The session is gone, not the network: say so.
        failure = refused.message();
      } catch (...) {
        failure = "Cloud nicht erreichbar. Offline-Modus aktiv.";
      }
      if (failure) {
        self->lastError_ = *failure;
        logger().info("reconnect failed: " + *failure);
      }
      self->notify();
    }(this, provider);
  });
}

platform::Task<void> SyncService::switchProvider(core::SyncProvider provider) {
  if (provider == provider_) co_return;
  if (backend_ != nullptr && backend_->isConnected()) {
    try {
      co_await backend_->disconnect();
    } catch (...) {
      logger().warning("Disconnect during provider switch failed: " +
                       platform::describeException(std::current_exception()));
    }
  }
  provider_ = provider;
  lastError_.reset();
  backend_ = backendOf(provider);
  saveActiveProvider();
  notify();
}

platform::Task<void> SyncService::disconnect() {
  if (backend_ == nullptr) co_return;
  SyncBackend* old = std::exchange(backend_, nullptr);
  co_await old->disconnect();
  provider_ = core::SyncProvider::local;
  saveActiveProvider();
  pendingInvitationCount_ = 0;
  notify();
}

platform::Task<void> SyncService::signIn(bool isLogin, std::string email,
                                         platform::SecretBytes password) {
  lastError_.reset();
  std::exception_ptr failure;
  try {
    if (isLogin) {
      co_await cloudApiClient().login(std::move(email), std::move(password));
    } else {
      co_await cloudApiClient().registerAccount(std::move(email), std::move(password));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    lastError_ = syncErrorMessage(failure);
    notify();
    std::rethrow_exception(failure);
  }
  provider_ = core::SyncProvider::pellix;
  backend_ = &cloudApiClient();
  saveActiveProvider();
  notify();
  if (isLogin) refreshPendingInvitations();
}

platform::Task<void> SyncService::registerAccount(std::string email,
                                                  platform::SecretBytes password) {
  co_await signIn(false, std::move(email), std::move(password));
}

platform::Task<void> SyncService::login(std::string email, platform::SecretBytes password) {
  co_await signIn(true, std::move(email), std::move(password));
}

platform::Task<void> SyncService::changeEmail(platform::SecretBytes currentPassword,
                                              std::string newEmail) {
  co_await cloudApiClient().changeEmail(std::move(currentPassword), std::move(newEmail));
  notify();
}

platform::Task<void> SyncService::deleteAccount(platform::SecretBytes password) {
  co_await cloudApiClient().deleteAccount(std::move(password));
  backend_ = nullptr;
  provider_ = core::SyncProvider::local;
  saveActiveProvider();
  pendingInvitationCount_ = 0;
  notify();
}

}  // namespace brimlode::cloud
