#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/async/task.h"
#include "platform/subscription.h"

namespace brimlode::core {
class VaultService;
}

namespace brimlode::shell {

// What the shell uses of the sync service: its change notifications, the sync run after an
// unlock, the end of a drive sign-in, the invitation badge and whether a back-end is connected. The
// cloud subsystem's service implements it.
class SyncServiceAccess {
 public:
  virtual ~SyncServiceAccess() = default;

  // Listeners hear every change of provider, connection, pending authorization, error message and
  // invitation count.
  virtual platform::Subscription addListener(std::function<void()> listener) = 0;
  // Syncs the active vault once it is unlocked and a provider other than the local one is active;
  // otherwise does nothing. Callers start it without waiting.
  virtual platform::Task<void> onVaultUnlocked(core::VaultService& vault) = 0;
  // Ends a drive sign-in with its redirect link ("brimlode://oauth/<provider>?code=..&state=..").
  // True when the drive became the provider; false with the reason kept for the sync screens.
  virtual platform::Task<bool> handleOAuthCallback(std::string link) = 0;
  virtual int64_t pendingInvitationCount() const = 0;
  virtual bool isConnected() const = 0;
};

}  // namespace brimlode::shell
