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
  if (!context.shown()) co_return;

  UnlockScreenHost& screen = context.screen;
  if (failed) {
    int failures = screen.biometricUpdateFailures() + 1;
    screen.setBiometricUpdateFailures(failures);
    if (failures >= kFailuresBeforeWarning) screen.setBiometricWarning(kBiometricRefreshWarning);
  } else if (screen.biometricUpdateFailures() >= 1) {
    screen.setBiometricUpdateFailures(0);
    screen.setBiometricWarning(std::nullopt);
  }
}

}  // namespace brimlode::shell
