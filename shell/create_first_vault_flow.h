#pragma once

#include <functional>
#include <optional>

#include "core/biometric/biometric_service.h"
#include "core/service/vault_service.h"
#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "shell/snack_notifier.h"

namespace brimlode::shell {

inline constexpr char kFirstVaultFailedText[] = "Fehler beim Erstellen des Tresors.";
inline constexpr char kFirstVaultBiometricFailedText[] =
    "Tresor erstellt, aber Biometrie konnte nicht eingerichtet werden. Du kannst sie in den "
    "Einstellungen aktivieren.";
inline constexpr char kRecoveryNotActivatedTitle[] = "Recovery-Code nicht aktiviert";
inline constexpr char kRecoveryNotActivatedText[] =
    "Dein Tresor wurde erstellt, aber der Recovery-Code konnte nicht aktiviert werden. Der "
    "angezeigte Code funktioniert nicht. Bitte aktiviere den Recovery-Code in den Einstellungen "
    "neu.";

// The setup wizard at its last step, as the flow that creates the first vault sees it. The flow
// touches it after a wait only while it is still shown.
class SetupWizardScreen {
 public:
  virtual ~SetupWizardScreen() = default;

  virtual platform::WeakLivenessToken shown() const = 0;
  // `isCreating`: disables "Tresor erstellen" and shows its progress circle.
  virtual void setCreating(bool creating) = 0;
  virtual platform::SecretBytes enteredPassword() const = 0;
  // Empties the password and confirmation fields.
  virtual void clearPasswordFields() = 0;
  // The 24 words the wizard showed and the user confirmed; none after a skip.
  virtual std::optional<platform::SecretBytes> chosenRecoveryCode() const = 0;
  virtual bool biometricSwitchOn() const = 0;
};

// Where the flow reports once the wizard may have gone: creating the vault opens it, and the
// start screen then replaces the wizard by the home screen. Both belong to the window.
struct FirstVaultNotices {
  SnackNotifier& bars;
  // Opens the dialog "Recovery-Code nicht aktiviert" on the window's navigator.
  std::function<void()> recoveryNotActivated;
};

// "Tresor erstellen" (or the end of the recovery step without biometrics): creates the first vault
// with the entered password, applies the shown recovery code and, while the switch is on and its
// proof is fresh (30 s), stores the biometric key. A failed creation empties both fields and shows
// "Fehler beim Erstellen des Tresors." for 5 s. The vault stays when the code was not applied as
// shown (the dialog says so) or the biometric key could not be stored (a 6 s warning bar).
platform::Task<void> createFirstVaultFlow(core::VaultService& vault,
                                          core::BiometricService& biometrics,
                                          SetupWizardScreen& wizard, FirstVaultNotices notices);

}  // namespace brimlode::shell
