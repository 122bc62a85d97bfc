/*
 * Moves the wizard's switch off at once, but on only after a successful authentication.
 */
#include "shell/biometric_wizard_switch.h"

namespace brimlode::shell {

platform::Task<void> onBiometricToggle(bool on, core::BiometricService& biometrics,
                                       BiometricWizardHost& host,
                                       platform::WeakLivenessToken wizardShown) {
  if (!on) {
    host.setBiometricSwitch(false);
    co_return;
  }
  bool authenticated = false;
  bool failed = false;
  try {
    authenticated = co_await biometrics.authenticate("Biometrie für Brimlode aktivieren");
  } catch (...) {
    failed = true;
  }
  // The wizard may have closed during the prompt. A declined authentication matches neither branch
  // below, so the switch keeps its position without a notice.
  if (!wizardShown.alive()) co_return;
  if (failed) {
    host.showErrorSnack("Biometrie-Aktivierung fehlgeschlagen.");
  } else if (authenticated) {
    host.setBiometricSwitch(true);
  }
}

}  // namespace brimlode::shell
