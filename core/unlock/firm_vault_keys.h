#pragma once

#include <optional>
#include <string>

#include "platform/async/task.h"
#include "platform/preferences.h"
#include "platform/secret_bytes.h"
#include "platform/secure_storage.h"

namespace brimlode::core {

// A firm vault's key as the firm-vault code keeps it in secure storage: "brimlode_firm_key_" +
// vault id, holding the base64 of the key bytes.

// The stored key's bytes, or none when there is no entry (or it holds no valid base64).
platform::Task<std::optional<platform::SecretBytes>> readFirmVaultKey(
    platform::SecureStorage& storage, std::string vaultId);
platform::Task<void> deleteFirmVaultKey(platform::SecureStorage& storage, std::string vaultId);

// Deletes the firm keys asked for by the preferences "brimlode_pending_firm_delete_" + vault id,
// whose value must be that same vault id; each done request's preference is removed. A request
// that fails stays for the next time; the whole step never fails.
platform::Task<void> cleanupPendingFirmKeys(platform::SecureStorage& storage,
                                            platform::Preferences& preferences);

}  // namespace brimlode::core
