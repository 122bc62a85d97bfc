#pragma once

#include <filesystem>
#include <string_view>

namespace brimlode::core {

// Whether the text can name a file of its own in the vault directory (a conflict backup, an
// export): 1 to 255 characters of UTF-8, no "/" or "\", no control character (below U+0020 or
// U+007F), neither "." nor ".." nor any "..", no ":" as the second character (a drive letter), and
// ending in ".brimlode" in any case.
bool isValidVaultFileName(std::string_view name);

// The vault directory + "/" + name. Throws LocalStorageException 'Ungültiger Vault-Dateiname:
// "<name>"' for a name that isValidVaultFileName refuses.
std::filesystem::path vaultFilePathForName(std::string_view name);

}  // namespace brimlode::core
