#pragma once

#include "platform/listeners.h"
#include "shell/sync_service_access.h"

namespace brimlode::testing {

// A sync service with no back-end that counts the sync runs it is asked for; the test sets its
// pending invitations.
class CountingSync final : public shell::SyncServiceAccess {
 public:
  platform::Subscription addListener(std::function<void()> listener) override {
    return listeners_.add(std::move(listener));
  }
  platform::Task<void> onVaultUnlocked(core::VaultService&) override {
    ++runs;
    co_return;
  }
  int64_t pendingInvitationCount() const override { return invitations_; }
  bool isConnected() const override { return false; }

  void setInvitations(int64_t count) {
    invitations_ = count;
    listeners_.notify();
  }

  int runs = 0;

 private:
  platform::ListenerList<> listeners_;
  int64_t invitations_ = 0;
};

}  // namespace brimlode::testing
