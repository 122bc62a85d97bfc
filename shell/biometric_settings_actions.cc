#include "shell/biometric_settings_actions.h"

namespace brimlode::shell {

using platform::Task;
using platform::WeakLivenessToken;

Task<void> toggleBiometricUnlock(bool on, core::BiometricService& biometrics,
                                 core::VaultUnlockAccess& vault, BiometricSettingsHost& host,
                                 WeakLivenessToken settingsShown) {
  if (!on) {
    co_await biometrics.disableBiometricUnlock();
    if (settingsShown.alive()) host.setBiometricEnabled(false);
    co_return;
  }
  std::optional<platform::SecretBytes> key = vault.passwordKeyCopy();
  if (!key) co_return;
  bool enabled = co_await biometrics.enableBiometricUnlock(*key);
  if (!enabled) co_return;
  core::BiometricKeyMap keys = vault.unlockedPasswordKeys();
  if (!keys.empty()) co_await biometrics.storeBiometricKeys(keys);
  if (settingsShown.alive()) host.setBiometricEnabled(true);
}

Task<void> probeBiometricAvailability(core::BiometricService& biometrics,
                                      BiometricSettingsHost& host,
                                      WeakLivenessToken settingsShown) {
  host.setBiometricLoading(true);
  co_await checkBiometricAvailability(biometrics, host, settingsShown);
  if (settingsShown.alive()) host.setBiometricLoading(false);
}

Task<void> checkBiometricAvailability(core::BiometricService& biometrics,
                                      BiometricSettingsHost& host,
                                      WeakLivenessToken settingsShown) {
  bool available = false;
  bool enabled = false;
  bool failed = false;
  try {
    available = co_await biometrics.isAvailable();
    enabled = co_await biometrics.isBiometricUnlockEnabled();
  } catch (...) {
    available = false;
    enabled = false;
    failed = true;
  }
  if (settingsShown.alive()) host.setBiometricProbeResult(available, enabled, failed);
}

}  // namespace brimlode::shell
