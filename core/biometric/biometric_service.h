#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/biometric/biometric_auth_proof.h"
#include "core/biometric/biometric_key_renewal.h"
#include "platform/async/task.h"
#include "platform/clock.h"
#include "platform/local_authentication.h"
#include "platform/secret_bytes.h"
#include "platform/secure_storage.h"

namespace brimlode::core {

// Password keys (the Argon2id output of each vault's master password) by vault id.
using BiometricKeyMap = std::map<std::string, platform::SecretBytes>;

// Secure-storage entries of biometric unlock.
inline constexpr char kBiometricEnabledKey[] = "brimlode_biometric_enabled";
inline constexpr char kBiometricKeysKey[] = "brimlode_biometric_keys";
// The single key of older versions, read as the key of the vault id "default".
inline constexpr char kLegacyBiometricKeyKey[] = "brimlode_biometric_key";
inline constexpr char kLegacyBiometricVaultId[] = "default";

// Opens vaults with the platform's local authentication in place of the master password: after
// the user authenticated it hands out the password keys that earlier password unlocks stored in
// secure storage. It keeps no vault keys itself, only the proof of the last authentication.
// Storage failures (platform::SecureStorageError) pass to the caller.
class BiometricService final : public BiometricKeyRenewal {
 public:
  static constexpr char kDefaultReason[] =
      "Bitte authentifizieren Sie sich, um den Tresor zu entsperren";
  // A proof is fresh up to and including this age.
  static constexpr int64_t kProofLifetimeMicros = 30'000'000;

  // The three must outlive the service.
  BiometricService(platform::LocalAuthentication& localAuthentication,
                   platform::SecureStorage& storage, const platform::Clock& clock);

  // Asks the user to authenticate; true records a new proof. A platform failure becomes
  // BiometricException with the kind and message of biometricErrorTypeOf/biometricErrorMessage.
  platform::Task<bool> authenticate(std::string reason = kDefaultReason);
  // A new proof (32 random bytes, issued now) that replaces the kept one.
  std::shared_ptr<const BiometricAuthProof> recordAuthProof();
  // The kept proof while it is at most 30 s old; an older one is forgotten.
  std::shared_ptr<const BiometricAuthProof> freshAuthProof();

  // Stores the single key and turns biometric unlock on. The proof must be the very one the
  // service keeps (not an equal copy) and fresh; it is used up. Throws BiometricException.
  platform::Task<void> storeBiometricKeyWithProof(const platform::SecretBytes& key,
                                                  std::shared_ptr<const BiometricAuthProof> proof);

  platform::Task<bool> isBiometricUnlockEnabled() override;
  // Authenticates the user and gives the stored keys: the per-vault entry, else the single key
  // as {"default": key}. None when biometric unlock is off, the user declined or nothing is
  // stored. An unreadable per-vault entry is deleted; an unreadable single key turns biometric
  // unlock off. BiometricException passes to the caller.
  platform::Task<std::optional<BiometricKeyMap>> loadBiometricKeys();
  // Replaces the per-vault entry.
  platform::Task<void> storeBiometricKeys(const BiometricKeyMap& keys);
  // Deletes both key entries and turns biometric unlock off.
  platform::Task<void> disableBiometricUnlock();
  // Whether the device can authenticate locally; a platform failure gives false.
  platform::Task<bool> isAvailable();
  // Authenticates the user and then stores the single key and turns biometric unlock on; false
  // when the user declined. Throws BiometricException, also when the device cannot authenticate.
  platform::Task<bool> enableBiometricUnlock(const platform::SecretBytes& key);

  // After a master-password change, while biometric unlock is on: the single key becomes the
  // new password key, and the per-vault entry is replaced by the given keys.
  platform::Task<void> updateLegacyBiometricKey(const platform::SecretBytes& key) override;
  platform::Task<void> updateBiometricKeysAfterPasswordChange(const BiometricKeyMap& keys) override;

 private:
  platform::Task<void> writeLegacyKey(const platform::SecretBytes& key);
  platform::Task<void> writeEnabled(bool enabled);
  bool isFresh(const BiometricAuthProof& proof) const;

  platform::LocalAuthentication& localAuthentication_;
  platform::SecureStorage& storage_;
  const platform::Clock& clock_;
  std::shared_ptr<const BiometricAuthProof> lastProof_;
};

}  // namespace brimlode::core
