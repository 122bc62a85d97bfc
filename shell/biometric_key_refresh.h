#pragma once

#include "platform/async/task.h"
#include "shell/unlock_screen_host.h"

namespace brimlode::shell {

inline constexpr char kBiometricRefreshWarning[] =
    "Biometrische Schlüssel für weitere Tresore konnten nicht aktualisiert werden. Bitte einmal "
    "mit Passwort entsperren oder Biometrie in den Einstellungen neu einrichten.";

// Started without waiting after each successful password unlock: once the background unlock has
// ended, and while biometric unlock is on, the per-vault key entry is rewritten with the keys of
// every vault that opened. It goes on when the unlock screen has gone meanwhile (as it does when
// the vault opens) and counts its failures in the refresh status: from the third consecutive
// failure on the unlock screen shows the banner; a success after failures removes it.
platform::Task<void> refreshBiometricKeysAfterUnlock(UnlockScreenContext context);

}  // namespace brimlode::shell
