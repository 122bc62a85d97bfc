#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cloud/sync_service.h"
#include "core/biometric/biometric_service.h"
#include "core/service/vault_service.h"
#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "shell/confirmation_dialogs.h"

namespace brimlode::cloud {

inline constexpr char kRestorePasswordMissing[] = "Bitte Master-Passwort eingeben.";
inline constexpr char kNothingToRestore[] = "Kein Tresor in der Cloud gefunden.";
inline constexpr char kRestoreFailed[] = "Wiederherstellung fehlgeschlagen.";
inline constexpr char kRestoreBiometricTitle[] = "Biometrie aktivieren?";
inline constexpr char kRestoreBiometricReason[] = "Biometrie für Brimlode aktivieren";

// The question of the biometric dialog after `restored` vaults were restored.
std::string restoreBiometricText(int64_t restored);

// The setup wizard's restore step as the flow sees it. The flow touches it after a wait only while
// it is still shown.
class RestoreStepScreen {
 public:
  virtual ~RestoreStepScreen() = default;

  virtual platform::WeakLivenessToken shown() const = 0;
  virtual platform::SecretBytes enteredPassword() const = 0;
  virtual void clearPassword() = 0;
  // Disables "Tresor wiederherstellen" and shows "Wird heruntergeladen..." with its spinner.
  virtual void setRestoring(bool restoring) = 0;
  virtual void setRestoreError(std::optional<std::string> error) = 0;
  virtual bool biometricAvailable() const = 0;
};

// What the flow works with. `dialogs` belongs to the window: once the vault is open the start
// screen replaces the wizard, and the biometric question is still asked there.
struct RestoreFlowServices {
  SyncService& sync;
  core::VaultService& vault;
  core::BiometricService& biometric;
  shell::ConfirmationDialogs* dialogs = nullptr;
};

// "Tresor wiederherstellen": restores the vaults of the connected back-end, opens them with the
// entered password and offers biometric unlock. "Ja" authenticates the user, stores the active
// vault's key with that fresh proof (which turns biometric unlock on) and then the keys of every
// vault the password opened. A failure empties the field and shows the vault service's message,
// else "Wiederherstellung fehlgeschlagen."; the restored files stay.
platform::Task<void> restoreAndUnlockFlow(RestoreFlowServices services, RestoreStepScreen& screen);

}  // namespace brimlode::cloud
