#pragma once

#include <map>
#include <string>

#include "core/biometric_key_store.h"
#include "core/biometric_service.h"

namespace brimlode::core {

// The vault-management handlers' view of the program's BiometricService.
class BiometricServiceKeyStore final : public BiometricKeyStore {
 public:
  // The service must outlive this object.
  explicit BiometricServiceKeyStore(BiometricService& biometrics) : biometrics_(biometrics) {}

  platform::Task<bool> isBiometricUnlockEnabled() override;
  platform::Task<void> storeBiometricKeys(
      const std::map<std::string, platform::SecretBytes>& keys) override;
  platform::Task<bool> storeBiometricKeyWithFreshProof(const platform::SecretBytes& key) override;

 private:
  BiometricService& biometrics_;
};

}  // namespace brimlode::core
