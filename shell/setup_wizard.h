#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "platform/subscription.h"
#include "shell/app_services.h"
#include "shell/biometric_wizard_switch.h"
#include "shell/create_first_vault_flow.h"
#include "shell/recovery_word_check.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"
#include "shell/setup_wizard_recovery.h"

namespace brimlode::shell {

// The wizard's steps, one shown at a time.
enum class SetupStep { welcome = 0, masterPassword = 1, recovery = 2, biometric = 3, restore = 4 };

// What the recovery step shows.
enum class RecoveryView { intro, words, check, done };

inline constexpr size_t kWizardMinimumPasswordLength = 12;

// What the wizard holds of its own; the two password inputs are its view's fields.
struct SetupWizardState {
  bool obscurePassword = true;
  bool obscureConfirm = true;
  bool biometricAvailable = false;
  bool enableBiometric = false;
  bool isCreating = false;
  SetupStep step = SetupStep::welcome;
  SetupWizardRecoveryState recovery;
  // The checks of the master-password step, shown under their fields after "Weiter".
  std::optional<std::string> passwordError;
  std::optional<std::string> confirmError;
};

// The first-run screen's controller: welcome, master password, recovery code, biometric unlock,
// and the cloud restore step when the cloud subsystem provides one. It never navigates: once the
// vault exists and is open the start screen replaces it.
class SetupWizard final : public BiometricWizardHost, public SetupWizardScreen {
 public:
  struct ViewHooks {
    std::function<platform::SecretBytes()> password;
    std::function<platform::SecretBytes()> confirmation;
    std::function<void()> clearPasswordFields;
    // Opens "Recovery-Code nicht aktiviert" on the window's navigator (the wizard may have gone).
    std::function<void()> recoveryNotActivated;
  };

  // `restoreStep`: whether the cloud subsystem provides step 4.
  SetupWizard(const ScreenContext& context, bool restoreStep, ViewHooks hooks);
  SetupWizard(const SetupWizard&) = delete;
  SetupWizard& operator=(const SetupWizard&) = delete;
  ~SetupWizard() override { dispose(); }

  const SetupWizardState& state() const { return state_; }
  bool hasRestoreStep() const { return restoreStep_; }
  platform::Subscription addListener(std::function<void()> listener) {
    return changes_.addListener(std::move(listener));
  }

  // At creation: whether the device offers biometric authentication.
  platform::Task<void> loadBiometricAvailabilityIntoState();

  // The buttons that only change the step ("Neuen Tresor erstellen", "Zurück", ...).
  void goTo(SetupStep step);
  void toggleObscurePassword();
  void toggleObscureConfirm();
  // Every change of the master password (the strength meter follows it).
  void passwordEdited() { notify(); }
  // "Weiter" of the master-password step: checks both fields; step 2 when they pass.
  bool submitMasterPassword();

  RecoveryView recoveryView() const;
  // "Recovery-Code aktivieren (empfohlen)".
  void enableRecovery();
  // "Überspringen (Experten-Mode)".
  void skipRecoveryCode();
  // "Zurück" of the words view: the words are dropped.
  void backFromWords();
  void setCodeSaved(bool saved);
  // "Weiter" of the words view, while the code is saved: a new word check.
  void openWordCheck();
  RecoveryWordCheck* wordCheck() { return wordCheck_ ? &*wordCheck_ : nullptr; }
  // "Zurück" of the word check: the words view again.
  void backFromWordCheck();
  // "Bestätigen" of the word check.
  void confirmWords(const std::array<platform::SecretBytes, 3>& typed);
  // After the code was confirmed or skipped: biometric step or the vault at once.
  void proceedAfterStep();

  // The switch "Biometrie aktivieren".
  void toggleBiometric(bool on);
  // "Tresor erstellen".
  void createVault();

  void dispose() { alive_.revoke(); }

  // BiometricWizardHost
  void setBiometricSwitch(bool on) override;
  void showErrorSnack(std::string text) override;
  // SetupWizardScreen
  platform::WeakLivenessToken shown() const override { return context_.liveness(); }
  const ScreenContext& context() const { return context_; }
  void setCreating(bool creating) override;
  platform::SecretBytes enteredPassword() const override { return hooks_.password(); }
  void clearPasswordFields() override { hooks_.clearPasswordFields(); }
  std::optional<platform::SecretBytes> chosenRecoveryCode() const override;
  bool biometricSwitchOn() const override { return state_.enableBiometric; }

 private:
  void notify() {
    changes_.update([] {});
  }

  platform::LivenessToken alive_;
  ScreenContext context_;
  const AppServices& services_;
  bool restoreStep_;
  ViewHooks hooks_;
  SetupWizardState state_;
  std::optional<RecoveryWordCheck> wordCheck_;
  ScreenState changes_;
};

}  // namespace brimlode::shell
