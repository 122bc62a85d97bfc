#pragma once

#include <string>

#include "core/biometric/biometric_service.h"
#include "platform/async/liveness_token.h"
#include "platform/async/task.h"

namespace brimlode::shell {

// What the setup wizard's biometric switch changes; the wizard's controller implements it.
class BiometricWizardHost {
 public:
  virtual ~BiometricWizardHost() = default;

  virtual void setBiometricSwitch(bool on) = 0;
  // The notification bar in the error colour for 4 s.
  virtual void showErrorSnack(std::string text) = 0;
};

// The setup wizard's biometric switch. On: the user authenticates, and only then the switch
// turns on; the proof recorded by that authentication is what storing the first vault's key
// later uses up. A failure shows "Biometrie-Aktivierung fehlgeschlagen.". Off: just off.
platform::Task<void> onBiometricToggle(bool on, core::BiometricService& biometrics,
                                       BiometricWizardHost& host,
                                       platform::WeakLivenessToken wizardShown);

}  // namespace brimlode::shell
