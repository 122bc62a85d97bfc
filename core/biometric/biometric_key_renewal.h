#pragma once

#include <map>
#include <string>

#include "platform/async/task.h"
#include "platform/secret_bytes.h"

namespace brimlode::core {

// What a password change needs of biometric unlock: the stored password keys follow the new
// password.
class BiometricKeyRenewal {
 public:
  virtual ~BiometricKeyRenewal() = default;
  virtual platform::Task<bool> isBiometricUnlockEnabled() = 0;
  virtual platform::Task<void> updateLegacyBiometricKey(const platform::SecretBytes& key) = 0;
  virtual platform::Task<void> updateBiometricKeysAfterPasswordChange(
      const std::map<std::string, platform::SecretBytes>& keys) = 0;
};

}  // namespace brimlode::core
