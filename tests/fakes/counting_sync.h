#pragma once

#include <string>
#include <vector>

#include "platform/listeners.h"
#include "shell/sync_service_access.h"

namespace brimlode::testing {

// A sync service with no back-end that counts the sync runs it is asked for and keeps the sign-in
// links it is handed; the test sets its pending invitations and the sign-in's result.
class CountingSync final : public shell::SyncServiceAccess {
 public:
  platform::Subscription addListener(std::function<void()> listener) override {
    return listeners_.add(std::move(listener));
  }
  platform::Task<void> onVaultUnlocked(core::VaultService&) override {
    ++runs;
    co_return;
  }
  // Answers every callback with `callbackResult` and keeps the links.
  platform::Task<bool> handleOAuthCallback(std::string link) override {
    callbacks.push_back(std::move(link));
    co_return callbackResult;
  }
  int64_t pendingInvitationCount() const override { return invitations_; }
  bool isConnected() const override { return false; }

  void setInvitations(int64_t count) {
    invitations_ = count;
    listeners_.notify();
  }

  int runs = 0;
  bool callbackResult = false;
  std::vector<std::string> callbacks;

 private:
  platform::ListenerList<> listeners_;
  int64_t invitations_ = 0;
};

}  // namespace brimlode::testing
