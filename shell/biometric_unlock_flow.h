#pragma once

#include <string>

#include "core/records/enumerations.h"
#include "platform/async/task.h"
#include "shell/unlock_screen_host.h"

namespace brimlode::shell {

// What the unlock screen shows for a failed local authentication of each kind.
std::string biometricUnlockScreenMessage(core::BiometricErrorType type);

// The unlock screen's biometric unlock (its button and the automatic prompt at start): nothing
// while locked out or while biometric unlock is off; otherwise the stored keys are loaded (which
// asks the user to authenticate) and the vaults opened with them. Failed biometric unlocks do not
// count towards the lockout.
platform::Task<void> biometricUnlockFlow(UnlockScreenContext context);

// Busy while the vault service opens the vaults with the key map, respectively the current vault
// with one key and the current record's user id; a VaultServiceException shakes the screen and
// shows its message, any other failure "Entsperren fehlgeschlagen. Bitte erneut versuchen.".
platform::Task<void> unlockAllWithBiometricKeys(UnlockScreenContext context,
                                                core::BiometricKeyMap keys);
platform::Task<void> unlockCurrentWithBiometricKey(UnlockScreenContext context,
                                                   platform::SecretBytes key);

}  // namespace brimlode::shell
