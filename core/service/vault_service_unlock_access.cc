/*
 * Forwards the unlock interface to the vault service and keeps no state of its own. The unlock
 * calls return the service's task directly instead of awaiting it, and keys and passwords are
 * moved through rather than copied.
 */
#include "core/service/vault_service_unlock_access.h"

#include <utility>

namespace brimlode::core {

using platform::SecretBytes;
using platform::Task;

Task<void> VaultServiceUnlockAccess::unlockWithPassword(SecretBytes password) {
  return service_.unlockWithPassword(std::move(password));
}

Task<void> VaultServiceUnlockAccess::unlockWithStoredKeys(BiometricKeyMap keys) {
  return service_.unlockWithStoredKeys(std::move(keys));
}

Task<void> VaultServiceUnlockAccess::unlockWithStoredKey(SecretBytes key,
                                                         std::optional<std::string> memberKey) {
  return service_.unlockWithStoredKey(std::move(key), std::move(memberKey));
}

Task<void> VaultServiceUnlockAccess::waitForBackgroundUnlock() {
  return service_.waitForBackgroundUnlock();
}

BiometricKeyMap VaultServiceUnlockAccess::unlockedPasswordKeys() const {
  return service_.unlockedPasswordKeys();
}

std::optional<SecretBytes> VaultServiceUnlockAccess::passwordKeyCopy() const {
  return service_.passwordKeyCopy();
}

std::optional<std::string> VaultServiceUnlockAccess::currentVaultId() const {
  // The id is returned as a copy, so the caller's value stays valid when the current vault
  // changes.
  const std::optional<VaultMeta>& current = service_.currentVault();
  if (!current) return std::nullopt;
  return current->id;
}

std::optional<std::string> VaultServiceUnlockAccess::currentVaultUserId() const {
  const std::optional<VaultMeta>& current = service_.currentVault();
  if (!current) return std::nullopt;
  // A nullopt from here means a current vault without a user id; the caller cannot tell it from
  // having no current vault.
  return current->userId;
}

}  // namespace brimlode::core
