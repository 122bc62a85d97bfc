#pragma once

#include <string>
#include <vector>

#include "core/envelope/vault_file.h"
#include "core/records/vault_data.h"

namespace brimlode::testing {

// Vault content that uses every field, every escape the writer knows and texts outside ASCII.
core::VaultData writerFixtureData();

// One envelope of each layout (legacy, wrapped key with a recovery block, shared with members),
// by name.
std::vector<std::pair<std::string, core::VaultFile>> writerFixtureFiles();

}  // namespace brimlode::testing
