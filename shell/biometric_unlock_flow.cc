/*
 * Opens vaults with keys kept behind biometric authentication and shows the outcome on the unlock
 * screen. biometricUnlockFlow loads the key map, and its content decides between opening the
 * current vault with a single key and handing over the whole map. Both ways end in one helper that
 * handles the busy state and the error text of the unlock itself, while errors from the biometric
 * service are turned into messages at the end of the flow. The screen can go during an await, so
 * context.shown() is asked again before the screen is used.
 */
#include "shell/biometric_unlock_flow.h"

#include "core/records/exceptions.h"
#include "platform/logger.h"
#include "shell/failure_message.h"

namespace brimlode::shell {

namespace {

using platform::SecretBytes;
using platform::Task;

constexpr char kOutdatedKey[] =
    "Biometrie-Schlüssel veraltet. Bitte einmal mit Passwort entsperren, dann wird Biometrie neu "
    "eingerichtet.";
constexpr char kNoKeyForVault[] =
    "Kein Biometrie-Schlüssel für diesen Tresor. Bitte mit Passwort entsperren.";
constexpr char kBiometricFailed[] = "Biometrie fehlgeschlagen. Bitte Passwort eingeben.";

const platform::Logger& log() {
  // Built on the first call and then shared by later ones.
  static const platform::Logger logger("UnlockScreen");
  return logger;
}

// The kinds after which biometric unlock cannot work on this device until it is set up.
bool meansNotSetUp(core::BiometricErrorType type) {
  return type == core::BiometricErrorType::notAvailable ||
         type == core::BiometricErrorType::notEnrolled ||
         type == core::BiometricErrorType::passcodeNotSet;
}

// Takes the unlock as a task so that both entry points share one course of busy state, error text
// and shake. What the awaited task throws ends here and does not reach the caller.
Task<void> unlockWithStoredKeys(UnlockScreenContext context, Task<void> unlock) {
  if (!context.shown()) co_return;
  context.screen.setBusy(true);
  context.screen.setErrorText(std::nullopt);
  std::exception_ptr failure;
  try {
    co_await unlock;
  } catch (...) {
    // Kept beyond the handler, so that the check for a shown screen comes before the failure is
    // displayed.
    failure = std::current_exception();
  }
  if (!context.shown()) co_return;
  if (failure) {
    // Only keys that the vault service refused shake the screen.
    std::optional<std::string> refusal = vaultServiceMessage(failure);
    // A refusal has a message and shakes; without one, value_or below falls back to the general
    // text.
    if (refusal) context.screen.startShake();
    context.screen.setErrorText(refusal.value_or(kUnlockFailedText));
  }
  context.screen.setBusy(false);
}

}  // namespace

std::string biometricUnlockScreenMessage(core::BiometricErrorType type) {
  switch (type) {
    case core::BiometricErrorType::lockedOut:
      return "Zu viele fehlgeschlagene Versuche \u2014 Biometrie ist vorübergehend gesperrt. Bitte "
             "versuchen Sie es später erneut oder entsperren Sie mit dem Master-Passwort.";
    case core::BiometricErrorType::permanentlyLockedOut:
      return "Biometrie ist gesperrt. Bitte entsperren Sie das Gerät einmal mit PIN oder Muster "
             "oder verwenden Sie das Master-Passwort.";
    case core::BiometricErrorType::notAvailable:
      return "Biometrie ist auf diesem Gerät nicht verfügbar. Bitte entsperren Sie mit dem "
             "Master-Passwort.";
    case core::BiometricErrorType::notEnrolled:
      return "Keine biometrischen Daten eingerichtet. Bitte richten Sie Fingerabdruck oder "
             "Gesichtserkennung in den Geräteeinstellungen ein und entsperren Sie mit dem "
             "Master-Passwort.";
    case core::BiometricErrorType::passcodeNotSet:
      return "Kein Geräte-Sperrcode eingerichtet. Bitte richten Sie eine Bildschirmsperre in den "
             "Geräteeinstellungen ein und entsperren Sie mit dem Master-Passwort.";
    case core::BiometricErrorType::unknown:
      // Leaves the switch for the general text below. There is no default label, so compilers can
      // warn when a new kind is added without a message.
      break;
  }
  return kBiometricFailed;
}

Task<void> unlockAllWithBiometricKeys(UnlockScreenContext context, core::BiometricKeyMap keys) {
  Task<void> unlock = context.vault.unlockWithStoredKeys(std::move(keys));
  co_await unlockWithStoredKeys(context, std::move(unlock));
}

Task<void> unlockCurrentWithBiometricKey(UnlockScreenContext context, SecretBytes key) {
  Task<void> unlock =
      context.vault.unlockWithStoredKey(std::move(key), context.vault.currentVaultUserId());
  co_await unlockWithStoredKeys(context, std::move(unlock));
}

Task<void> biometricUnlockFlow(UnlockScreenContext context) {
  if (!context.shown() || context.lockout.isLockedOut()) co_return;
  std::optional<core::BiometricErrorType> biometricFailure;
  bool otherFailure = false;
  try {
    // Asked before the keys are loaded, so that with biometric unlock off the user gets no prompt.
    bool enabled = co_await context.biometrics.isBiometricUnlockEnabled();
    if (!enabled || !context.shown()) co_return;
    std::optional<core::BiometricKeyMap> keys = co_await context.biometrics.loadBiometricKeys();
    if (!keys || !context.shown()) co_return;

    // Both conditions count: a map holding the legacy entry together with another one takes the
    // else branch and needs an entry for the current vault's own id.
    if (keys->size() == 1 && keys->contains(core::kLegacyBiometricVaultId)) {
      // The single key of older versions opens only the current vault.
      bool escaped = false;
      // A failed unlock has already been shown by unlockWithStoredKeys; only what is thrown
      // outside its try block, such as while the unlock task is being created, arrives here.
      try {
        co_await unlockCurrentWithBiometricKey(context, std::move(keys->begin()->second));
      } catch (...) {
        escaped = true;
      }
      if (escaped && context.shown()) context.screen.setErrorText(kOutdatedKey);
    } else {
      std::optional<std::string> currentId = context.vault.currentVaultId();
      // The current vault must have a key before any vault is opened: with keys for A and B while
      // C is current, neither A nor B opens and the message appears.
      if (currentId && keys->contains(*currentId)) {
        co_await unlockAllWithBiometricKeys(context, std::move(*keys));
      } else {
        context.screen.setErrorText(kNoKeyForVault);
      }
    }
  } catch (const core::BiometricException& error) {
    // Only the kind is kept; the message waits until the screen is known to be shown still.
    biometricFailure = error.type();
  } catch (...) {
    otherFailure = true;
  }
  if (!context.shown()) co_return;
  if (biometricFailure) {
    log().warning("Biometrie error (" + std::string(core::enumName(*biometricFailure)) + ").");
    context.screen.setErrorText(biometricUnlockScreenMessage(*biometricFailure));
    // The button goes for these three kinds only; after a lockout or an unknown error it stays, so
    // the user can try again.
    if (meansNotSetUp(*biometricFailure)) context.screen.hideBiometricButton();
  } else if (otherFailure) {
    context.screen.setErrorText(kBiometricFailed);
  }
}

}  // namespace brimlode::shell
