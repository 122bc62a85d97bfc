/*
 * Declares an adapter that puts VaultService behind the VaultUnlockAccess interface, so that its
 * users can depend on the interface alone.
 */
#pragma once

#include "core/service/vault_service.h"
#include "core/unlock/vault_unlock_access.h"

namespace brimlode::core {

// The vault service as the unlock screen, the biometric handlers and the settings switch reach
// it.
class VaultServiceUnlockAccess final : public VaultUnlockAccess {
 public:
  explicit VaultServiceUnlockAccess(VaultService& service) : service_(service) {}

  platform::Task<void> unlockWithPassword(platform::SecretBytes password) override;
  platform::Task<void> unlockWithStoredKeys(BiometricKeyMap keys) override;
  platform::Task<void> unlockWithStoredKey(platform::SecretBytes key,
                                           std::optional<std::string> memberKey) override;
  platform::Task<void> waitForBackgroundUnlock() override;
  BiometricKeyMap unlockedPasswordKeys() const override;
  std::optional<platform::SecretBytes> passwordKeyCopy() const override;
  std::optional<std::string> currentVaultId() const override;
  std::optional<std::string> currentVaultUserId() const override;

 private:
  // Borrowed, not owned: the service must outlive this adapter, since each call goes straight
  // through the reference. Being a reference, it also cannot be pointed at another service later.
  VaultService& service_;
};

}  // namespace brimlode::core
