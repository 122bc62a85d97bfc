#pragma once

#include <string>

#include "core/envelope/vault_file.h"
#include "core/records/vault_data.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"

namespace brimlode::sharing {

// The open vault's envelope in the shared layout with its payload sealed anew under the vault
// key, in a worker: version 2, shared, the members of `base`, the encryption block, data and sync
// block (now, the device id, the checksum) of the new seal, no top-level KDF block or wrapped
// key, and no recovery block, whose key would no longer open the payload.
platform::Task<core::VaultFile> sealSharedEnvelope(core::VaultFile base, core::VaultData data,
                                                   platform::SecretBytes vaultKey,
                                                   std::string deviceId);

}  // namespace brimlode::sharing
