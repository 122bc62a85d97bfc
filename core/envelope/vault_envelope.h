#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/envelope/vault_file.h"
#include "core/records/vault_data.h"
#include "platform/secret_bytes.h"

namespace brimlode::core {

// A new version-1 envelope, personal and without any key slots, whose payload is the text sealed
// under the key, with the sync block of that moment (now unless given): the part that every write
// of a vault shares.
VaultFile sealPayloadText(std::string_view payloadText, const platform::SecretBytes& key,
                          const std::string& deviceId, std::optional<int64_t> lastModified = {});

// The same for the data, whose encoded text is wiped afterwards.
VaultFile sealVaultData(const VaultData& data, const platform::SecretBytes& key,
                        const std::string& deviceId, std::optional<int64_t> lastModified = {});

}  // namespace brimlode::core
