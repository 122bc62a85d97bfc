#pragma once

#include "core/service/vault_service.h"
#include "core/service/vault_service_unlock_access.h"
#include "shell/biometric_refresh_status.h"

namespace brimlode::shell {

// What the unlock screens share across screens, beside the lockout: the vault service as the
// unlock sequences reach it and the biometric refresh status. Both must outlive every screen,
// since the refresh after an unlock goes on once the screen has gone.
class UnlockSession {
 public:
  explicit UnlockSession(core::VaultService& vault) : vaultAccess_(vault) {}
  UnlockSession(const UnlockSession&) = delete;
  UnlockSession& operator=(const UnlockSession&) = delete;

  core::VaultUnlockAccess& vaultAccess() { return vaultAccess_; }
  BiometricRefreshStatus& refreshStatus() { return refreshStatus_; }

 private:
  core::VaultServiceUnlockAccess vaultAccess_;
  BiometricRefreshStatus refreshStatus_;
};

}  // namespace brimlode::shell
