#pragma once

#include <map>
#include <string>

#include "core/biometric/biometric_service.h"
#include "vault_ui/biometric_key_store.h"

namespace brimlode::vault_ui {

// The vault-management handlers' view of the program's BiometricService.
class BiometricServiceKeyStore final : public BiometricKeyStore {
 public:
  // The service must outlive this object.
  explicit BiometricServiceKeyStore(core::BiometricService& biometrics) : biometrics_(biometrics) {}

  platform::Task<bool> isBiometricUnlockEnabled() override;
  platform::Task<void> storeBiometricKeys(
      const std::map<std::string, platform::SecretBytes>& keys) override;
  platform::Task<bool> storeBiometricKeyWithFreshProof(const platform::SecretBytes& key) override;

 private:
  core::BiometricService& biometrics_;
};

}  // namespace brimlode::vault_ui
