#pragma once

#include <map>
#include <string>

#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"

namespace brimlode::sharing {

// The vault keys that the master password opens, by vault id, for the emergency shares: for each
// vault of the registry in turn (one key derivation after the other), the slot of the user's
// password (the member slot under the record's user id in a shared vault, else the personal
// wrapped key) opened with the key derived with that slot's parameters, or the open vault's where
// it names none. A vault that is missing, in the legacy layout, without the user's slot or under
// another password gives no key, silently. Empty while the open vault has no KDF parameters. The
// caller wipes the keys.
platform::Task<std::map<std::string, platform::SecretBytes>> collectEmergencyVaultKeys(
    const core::VaultService& vaults, platform::SecretBytes masterPassword);

}  // namespace brimlode::sharing
