#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/records/vault_entry.h"
#include "platform/secret_bytes.h"

// The sealed records of the cloud's per-entry format: AES-256-GCM under the vault key, given as
// nonce || ciphertext || tag, each bound by its associated data to the entry or vault it belongs
// to, so that no record opens in another's place.
namespace brimlode::cloud {

// The two labels are part of the format: every device and every version must use exactly these.
inline constexpr std::string_view kV2EntryAadLabel = "brimlode-v2-entry:";        // 18
inline constexpr std::string_view kV2SettingsAadLabel = "brimlode-v2-settings:";  // 21

// The entry label + the entry id, as bytes.
std::vector<uint8_t> v2EntryAad(std::string_view entryId);
// The settings label + the vault id, as bytes.
std::vector<uint8_t> v2SettingsAad(std::string_view vaultId);

// Seals the plaintext under a copy of the key with a fresh nonce; the copy and the plaintext
// buffer are wiped on every path. Failures pass on as they come.
std::vector<uint8_t> encryptV2Blob(std::string_view plaintext,
                                   const platform::SecretBytes& vaultKey,
                                   const std::vector<uint8_t>& aad);

// The entry's id and its JSON text sealed. A failure is VaultCryptoException
// "Entry-Verschlüsselung fehlgeschlagen: " + the error (one that is already a
// VaultCryptoException passes unchanged).
std::pair<std::string, std::vector<uint8_t>> encryptV2Entry(const core::VaultEntry& entry,
                                                            const platform::SecretBytes& vaultKey);

// The settings' JSON text sealed for the vault; failures as above with
// "Settings-Verschlüsselung fehlgeschlagen: ".
std::vector<uint8_t> encryptV2Settings(std::string_view settingsJson, std::string_view vaultId,
                                       const platform::SecretBytes& vaultKey);

}  // namespace brimlode::cloud
