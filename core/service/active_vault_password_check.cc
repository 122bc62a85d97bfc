/*
 * Turns a typed master password into a key and tests it against the active envelope, with the
 * service itself left unchanged.
 */
#include "core/service/active_vault_password_check.h"

#include <optional>
#include <utility>

#include "core/crypto/key_derivation.h"
#include "core/records/exceptions.h"

namespace brimlode::core {

using platform::SecretBytes;
using platform::Task;

Task<PasswordKeyCheck> checkActiveVaultPassword(const VaultService& service,
                                                const SecretBytes& password,
                                                std::string lockedMessage) {
  // Both refusals come before the derivation, so a locked vault costs no key derivation.
  if (!service.isUnlocked() || !service.activeVaultFile()) {
    throw VaultServiceException(std::move(lockedMessage));
  }
  if (!service.kdfInUse()) {
    throw VaultServiceException("Keine KDF-Konfiguration für das Master-Passwort vorhanden.");
  }
  // Copies: the service may change while the key is derived.
  VaultFile envelope = *service.activeVaultFile();
  VaultKdfConfig kdf = *service.kdfInUse();
  std::optional<std::string> userId;
  // Without a current record the user id stays empty, and the check runs with none.
  if (service.currentVault()) userId = service.currentVault()->userId;
  SecretBytes key = co_await deriveVaultKey(password.textView(), kdf);
  co_return checkPasswordKey(envelope, userId, key);
}

}  // namespace brimlode::core
