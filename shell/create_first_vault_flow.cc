/*
 * Creates the first vault, then tries two extras, the recovery code and the biometric key, whose
 * failure leaves the new vault in place. The wizard's inputs are all read before the first wait,
 * because afterwards the wizard may be gone and is touched only behind the liveness token. The
 * extras report through `notices`, which do not depend on the wizard.
 */
#include "shell/create_first_vault_flow.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace brimlode::shell {

using namespace std::chrono_literals;
using platform::SecretBytes;
using platform::Task;

namespace {

// Whether the vault now holds a recovery block for exactly the words shown.
Task<bool> applyRecoveryCode(core::VaultService& vault, SecretBytes password, SecretBytes words) {
  try {
    // The service gets a copy, so the words shown to the user remain here to be compared with
    // those it reports as applied; a difference counts as not applied, like an exception.
    SecretBytes applied = co_await vault.enableRecoveryCode(std::move(password), words.copy());
    co_return std::ranges::equal(applied.view(), words.view());
  } catch (...) {
    co_return false;
  }
}

}  // namespace

Task<void> createFirstVaultFlow(core::VaultService& vault, core::BiometricService& biometrics,
                                SetupWizardScreen& wizard, FirstVaultNotices notices) {
  const platform::WeakLivenessToken shown = wizard.shown();
  wizard.setCreating(true);
  SecretBytes password = wizard.enteredPassword();
  std::optional<SecretBytes> recoveryCode = wizard.chosenRecoveryCode();
  const bool storeBiometricKey = wizard.biometricSwitchOn();
  bool created = true;
  try {
    co_await vault.createVault(password.copy());
  } catch (...) {
    created = false;
  }
  if (!created) {
    if (shown.alive()) {
      wizard.clearPasswordFields();
      notices.bars.showSnack(kFirstVaultFailedText, core::SnackType::error, 5s);
      wizard.setCreating(false);
    }
    co_return;
  }

  if (recoveryCode) {
    const bool applied =
        co_await applyRecoveryCode(vault, password.copy(), std::move(*recoveryCode));
    if (!applied) notices.recoveryNotActivated();
  }
  password.wipe();
  if (shown.alive()) wizard.clearPasswordFields();

  // Without a fresh proof (the switch was turned on too long ago) no key is stored, silently.
  std::optional<SecretBytes> passwordKey = vault.passwordKeyCopy();
  // Asked for only now, after creation and recovery, so the proof must still be fresh at this
  // point and not merely when the flow began.
  std::shared_ptr<const core::BiometricAuthProof> proof = biometrics.freshAuthProof();
  if (storeBiometricKey && passwordKey && proof) {
    bool stored = true;
    try {
      co_await biometrics.storeBiometricKeyWithProof(*passwordKey, std::move(proof));
    } catch (...) {
      stored = false;
    }
    if (!stored) {
      notices.bars.showSnack(kFirstVaultBiometricFailedText, core::SnackType::warning, 6s);
    }
  }
  if (shown.alive()) wizard.setCreating(false);
}

}  // namespace brimlode::shell
