#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/service/vault_service.h"

namespace brimlode::core {

// The vault service's internal steps and mutable state, for tests that set up a state no public
// call reaches directly or that check one step alone. Production code uses the public face.
class VaultServiceInternals {
 public:
  explicit VaultServiceInternals(VaultService& service) : service_(service) {}

  void setState(VaultState state) { service_.setState(state); }
  void setError(std::string message) { service_.setError(std::move(message)); }
  void notifyDataChanged() { service_.notifyDataChanged(); }
  void startAutoLockTimer() { service_.startAutoLockTimer(); }
  void activateSession(UnlockedVaultSession session) {
    service_.activateSession(std::move(session));
  }
  platform::Task<void> saveVault() { return service_.saveVault(); }
  platform::Task<void> reloadRegistry() { return service_.reloadRegistry(); }
  platform::Task<void> openVault(const platform::SecretBytes& password,
                                 std::optional<std::string> memberKey = std::nullopt) {
    return service_.openVault(password, std::move(memberKey));
  }
  platform::Task<void> cleanupPendingFirmKeys() { return service_.cleanupPendingFirmKeys(); }
  NewWrappedVaultKey newWrappedVaultKey() const { return service_.newWrappedVaultKey(); }

  ActiveVault& active() { return service_.active_; }
  std::optional<VaultData>& vaultData() { return service_.active_.vaultData; }
  UnlockedVaultSessions& unlockedSessions() { return service_.unlockedSessions_; }
  std::map<std::string, std::string>& backgroundUnlockErrors() {
    return service_.backgroundUnlockErrors_;
  }

 private:
  VaultService& service_;
};

}  // namespace brimlode::core
