#pragma once

#include <string>

#include "core/envelope/vault_key_slots.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"

namespace brimlode::core {

// Derives the key of the password with the active vault's KDF configuration and checks it
// against the active envelope. Throws VaultServiceException with `lockedMessage` unless the
// active vault is unlocked, and "Keine KDF-Konfiguration für das Master-Passwort vorhanden." when
// it was opened with a stored key and no KDF configuration.
platform::Task<PasswordKeyCheck> checkActiveVaultPassword(const VaultService& service,
                                                          const platform::SecretBytes& password,
                                                          std::string lockedMessage);

}  // namespace brimlode::core
