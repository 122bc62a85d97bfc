#pragma once

#include <string>

#include "core/service/vault_service.h"
#include "platform/async/task.h"

namespace brimlode::sharing {

// Turns the active personal vault into a shared one whose only member is the user (one vault
// change of the service's queue): a new vault key, wrapped under the current password key as the
// owner's slot {e-mail, owner, kdf = the current KDF block}; the payload sealed under the new key
// in the shared layout, without the recovery block; the file written; then the service takes the
// envelope and the key, and the vault's registry record becomes shared with role "owner" and the
// user id. Nothing changes when the write fails. VaultServiceException "Tresor ist gesperrt."
// unless unlocked, "Tresor ist bereits ein geteilter Tresor." for a shared vault.
platform::Task<void> convertToSharedVault(core::VaultService& vaults, std::string userId,
                                          std::string email);

}  // namespace brimlode::sharing
