#pragma once

#include "core/biometric/biometric_service.h"
#include "core/unlock/vault_unlock_access.h"
#include "platform/async/liveness_token.h"
#include "platform/async/task.h"

namespace brimlode::shell {

// What the biometric row of the settings screen shows; the settings controller implements it.
class BiometricSettingsHost {
 public:
  virtual ~BiometricSettingsHost() = default;

  // The switch's new position.
  virtual void setBiometricEnabled(bool enabled) = 0;
  virtual void setBiometricLoading(bool loading) = 0;
  // The probe's result; a failed probe gives false for both and probeFailed.
  virtual void setBiometricProbeResult(bool available, bool enabled, bool probeFailed) = 0;
};

// The settings switch. On: with the active vault's password key, biometric unlock is enabled
// (the user authenticates) and the keys of all unlocked vaults are stored; nothing happens while
// no vault is unlocked, and a declined authentication leaves the switch off. Off: biometric
// unlock is disabled. Exceptions go to the caller. The host is touched only while
// `settingsShown` is alive.
platform::Task<void> toggleBiometricUnlock(bool on, core::BiometricService& biometrics,
                                           core::VaultUnlockAccess& vault,
                                           BiometricSettingsHost& host,
                                           platform::WeakLivenessToken settingsShown);

// The probe at the settings screen's start: loading while checkBiometricAvailability runs.
platform::Task<void> probeBiometricAvailability(core::BiometricService& biometrics,
                                                BiometricSettingsHost& host,
                                                platform::WeakLivenessToken settingsShown);
// Whether biometric unlock is available and on; never fails.
platform::Task<void> checkBiometricAvailability(core::BiometricService& biometrics,
                                                BiometricSettingsHost& host,
                                                platform::WeakLivenessToken settingsShown);

}  // namespace brimlode::shell
