#pragma once

#include "platform/listeners.h"
#include "shell/sync_service_access.h"

namespace brimlode::testing {

// A sync service with no back-end that counts the sync runs it is asked for.
class CountingSync final : public shell::SyncServiceAccess {
 public:
  platform::Subscription addListener(std::function<void()> listener) override {
    return listeners_.add(std::move(listener));
  }
  platform::Task<void> onVaultUnlocked(core::VaultService&) override {
    ++runs;
    co_return;
  }
  int64_t pendingInvitationCount() const override { return 0; }
  bool isConnected() const override { return false; }

  int runs = 0;

 private:
  platform::ListenerList<> listeners_;
};

}  // namespace brimlode::testing
