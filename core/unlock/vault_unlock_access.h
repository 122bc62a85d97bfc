#pragma once

#include <optional>
#include <string>

#include "core/biometric/biometric_service.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"

namespace brimlode::core {

// What the unlock screen, the biometric handlers and the settings switch need of the vault
// service. VaultService implements it.
class VaultUnlockAccess {
 public:
  virtual ~VaultUnlockAccess() = default;

  // Opens the active vault with the master password, else the first other vault it opens, and
  // starts the background unlock of the rest. Fails with VaultServiceException ("Falsches
  // Master-Passwort." and others) or any other error.
  virtual platform::Task<void> unlockWithPassword(platform::SecretBytes password) = 0;
  // Opens a vault with stored password keys by vault id and starts the background unlock of the
  // rest; VaultServiceException "Gespeicherter Schlüssel ist ungültig." when none opens.
  virtual platform::Task<void> unlockWithStoredKeys(BiometricKeyMap keys) = 0;
  // Opens the active vault with one stored password key.
  virtual platform::Task<void> unlockWithStoredKey(platform::SecretBytes key,
                                                   std::optional<std::string> memberKey) = 0;
  // Completes when the background unlock that the last unlock started has ended, at once when
  // none runs. Never fails.
  virtual platform::Task<void> waitForBackgroundUnlock() = 0;

  // Copies of the password keys of the active vault and of every vault the background unlock
  // opened, by vault id; empty while locked.
  virtual BiometricKeyMap unlockedPasswordKeys() const = 0;
  // A copy of the active vault's password key; none while no vault is unlocked.
  virtual std::optional<platform::SecretBytes> passwordKeyCopy() const = 0;
  // The id and the user id of the current registry record; none when there is none.
  virtual std::optional<std::string> currentVaultId() const = 0;
  virtual std::optional<std::string> currentVaultUserId() const = 0;
};

}  // namespace brimlode::core
