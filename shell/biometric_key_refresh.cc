#include "shell/biometric_key_refresh.h"

namespace brimlode::shell {

namespace {

constexpr int kFailuresBeforeWarning = 3;

}  // namespace

platform::Task<void> refreshBiometricKeysAfterUnlock(UnlockScreenContext context) {
  bool failed = false;
  try {
    co_await context.vault.waitForBackgroundUnlock();
    bool enabled = co_await context.biometrics.isBiometricUnlockEnabled();
    if (enabled) {
      // The copies are wiped when the map goes.
      core::BiometricKeyMap keys = context.vault.unlockedPasswordKeys();
      if (!keys.empty()) co_await context.biometrics.storeBiometricKeys(keys);
    }
  } catch (...) {
    failed = true;
  }
  // Counted also when the screen has gone, as it has once the vault opened; the next unlock
  // screen shows the banner.
  BiometricRefreshStatus& status = context.refreshStatus;
  if (failed) {
    int failures = status.failures() + 1;
    status.set(failures, failures >= kFailuresBeforeWarning
                             ? std::optional<std::string>(kBiometricRefreshWarning)
                             : status.warning());
  } else if (status.failures() >= 1) {
    status.set(0, std::nullopt);
  }
}

}  // namespace brimlode::shell
