#pragma once

#include <optional>
#include <string>

#include "core/biometric/biometric_service.h"
#include "core/unlock/unlock_lockout.h"
#include "core/unlock/vault_unlock_access.h"
#include "platform/async/liveness_token.h"
#include "shell/biometric_refresh_status.h"

namespace brimlode::shell {

// What the unlock screen shows when opening failed for a reason the vault service did not word.
inline constexpr char kUnlockFailedText[] = "Entsperren fehlgeschlagen. Bitte erneut versuchen.";

// What the unlock sequences change on the unlock screen; the screen's controller implements it.
class UnlockScreenHost {
 public:
  virtual ~UnlockScreenHost() = default;

  virtual bool isBusy() const = 0;
  virtual void setBusy(bool busy) = 0;
  virtual void setErrorText(std::optional<std::string> text) = 0;
  virtual void clearPasswordField() = 0;
  // Runs the shake animation from its start.
  virtual void startShake() = 0;
  virtual void hideBiometricButton() = 0;
};

// What the unlock sequences work with. The services, the lockout and the refresh status outlive
// every screen; the screen is touched only while it is shown, checked after every wait.
struct UnlockScreenContext {
  core::VaultUnlockAccess& vault;
  core::BiometricService& biometrics;
  UnlockScreenHost& screen;
  core::UnlockLockout& lockout;
  BiometricRefreshStatus& refreshStatus;
  platform::WeakLivenessToken screenAlive;

  bool shown() const { return screenAlive.alive(); }
};

}  // namespace brimlode::shell
