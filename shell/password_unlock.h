#pragma once

#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "shell/unlock_screen_host.h"

namespace brimlode::shell {

// The unlock screen's submit (button and Enter): ignored while locked out or busy; an empty
// password shows "Bitte Master-Passwort eingeben" and does not count.
platform::Task<void> submitMasterPassword(UnlockScreenContext context,
                                          platform::SecretBytes password);

// One counted attempt with the master password. A success resets the count, deletes the lockout
// entries and starts refreshBiometricKeysAfterUnlock without waiting; a failure, whatever was
// thrown, counts (also when the screen has gone meanwhile): below five failures the screen shows
// the error, from the fifth on a lockout starts.
platform::Task<void> attemptPasswordUnlock(UnlockScreenContext context,
                                           platform::SecretBytes password);

}  // namespace brimlode::shell
