#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/envelope/vault_file.h"
#include "core/records/vault_data.h"
#include "platform/secret_bytes.h"

namespace brimlode::core::testing {

// Vault files written by the second implementation of the envelope
// (tests/core/support/vault_fixture_writer.py), with Argon2id parameters small enough for tests.

// {"memory": 16384, "iterations": 1, "parallelism": 1}
nlohmann::json smallKdf();

// A personal vault ("legacy" or "wrapped") at the path.
nlohmann::json personalVault(const std::string& path, const std::string& layout,
                             const std::string& password, const std::string& payload);
// One member slot; `extra` adds "withoutKdf" or "ephemeralKey".
nlohmann::json member(const std::string& key, const std::string& password,
                      nlohmann::json extra = nlohmann::json::object());
nlohmann::json sharedVault(const std::string& path, const std::string& payload,
                           const std::vector<nlohmann::json>& members);

// Writes the files; per vault the answer holds "vaultKey" (absent for legacy) and
// "passwordKeys" (base64), in the order of the descriptions.
nlohmann::json writeVaultFixtures(const std::vector<nlohmann::json>& vaults);

platform::SecretBytes keyFromBase64(const std::string& text);

// The payload of a small vault with one entry whose title is given.
std::string payloadWithEntry(const std::string& title);

}  // namespace brimlode::core::testing
