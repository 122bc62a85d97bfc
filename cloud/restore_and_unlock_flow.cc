/*
 * Takes one restore from the entered password to opened vaults: it downloads the vault files,
 * initializes the vault service, unlocks and then offers biometric unlock. The order matters,
 * since the unlock works on the files the download has just written. The screen may vanish during
 * a wait, so a liveness token taken at the start is checked before the screen is touched again.
 * The biometric question needs no screen, only the dialogs.
 */
#include "cloud/restore_and_unlock_flow.h"

#include <exception>
#include <memory>
#include <utility>

#include "cloud/restore_vaults.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"
#include "shell/failure_message.h"

namespace brimlode::cloud {

using platform::SecretBytes;
using platform::Task;

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("RestoreAndUnlock");
  return log;
}

// After the vaults opened: the question, and on "Ja" the keys under biometric protection. Every
// key copy is a SecretBytes, wiped when it ends, on every path.
Task<void> offerBiometricUnlock(const RestoreFlowServices& services, int64_t restored) {
  // Without an active key there is nothing to store, so no question is asked.
  std::optional<SecretBytes> activeKey = services.vault.passwordKeyCopy();
  if (!activeKey) co_return;
  shell::ConfirmationDialog question{kRestoreBiometricTitle, restoreBiometricText(restored), "Nein",
                                     "Ja"};
  std::optional<bool> answer = co_await services.dialogs->confirm(std::move(question));
  // A dialog that ends without an answer counts as "Nein".
  if (!answer.value_or(false)) co_return;
  const bool authenticated = co_await services.biometric.authenticate(kRestoreBiometricReason);
  if (!authenticated) co_return;
  std::shared_ptr<const core::BiometricAuthProof> proof = services.biometric.freshAuthProof();
  if (!proof) {
    logger().warning("No fresh proof right after the authentication; no key stored");
    co_return;
  }
  co_await services.biometric.storeBiometricKeyWithProof(*activeKey, std::move(proof));
  // The key has been handed over by now, so this copy need not live through the wait below.
  activeKey->wipe();
  // The map holds every vault the password opened once the background unlock has ended.
  co_await services.vault.waitForBackgroundUnlock();
  const core::BiometricKeyMap keys = services.vault.unlockedPasswordKeys();
  if (!keys.empty()) co_await services.biometric.storeBiometricKeys(keys);
}

}  // namespace

// The flow passes at least 1, since 0 ends in kNothingToRestore: 1 gives the plain question, 3
// puts "3 Tresore wiederhergestellt!" before it.
std::string restoreBiometricText(int64_t restored) {
  if (restored < 2) {
    return "Möchtest du den Tresor zukünftig mit Fingerabdruck oder Gesichtserkennung entsperren?";
  }
  return std::to_string(restored) +
         " Tresore wiederhergestellt!\n\nMöchtest du zukünftig mit Fingerabdruck oder "
         "Gesichtserkennung entsperren?";
}

Task<void> restoreAndUnlockFlow(RestoreFlowServices services, RestoreStepScreen& screen) {
  const platform::WeakLivenessToken shown = screen.shown();
  SecretBytes password = screen.enteredPassword();
  if (password.empty()) {
    screen.setRestoreError(kRestorePasswordMissing);
    co_return;
  }
  // Read before the first wait, because the screen may be gone by the time the offer is due.
  const bool offerBiometrics = screen.biometricAvailable() && services.dialogs != nullptr;
  screen.setRestoreError(std::nullopt);
  screen.setRestoring(true);
  std::optional<std::string> notice;
  // Holds a failure of the download, the unlock or the biometric offer alike, so that all of them
  // share the wipe and the message below.
  std::exception_ptr failure;
  try {
    const int64_t restored = co_await restoreVaultsFromBackend(services.sync);
    if (!shown.alive()) co_return;
    if (restored == 0) {
      notice = kNothingToRestore;
    } else {
      co_await services.vault.initialize();
      co_await services.vault.unlockWithPassword(password.copy());
      password.wipe();
      if (shown.alive()) screen.clearPassword();
      if (offerBiometrics) co_await offerBiometricUnlock(services, restored);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // Still needed when nothing was restored or a step threw before the wipe above.
  password.wipe();
  if (failure) {
    logger().info("Restore failed: " + platform::describeException(failure));
    if (!shown.alive()) co_return;
    screen.clearPassword();
    notice = shell::failureMessage(failure, kRestoreFailed);
  }
  if (!shown.alive()) co_return;
  if (notice) screen.setRestoreError(std::move(notice));
  screen.setRestoring(false);
}

}  // namespace brimlode::cloud
