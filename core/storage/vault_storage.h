#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/envelope/vault_file.h"
#include "platform/async/task.h"

namespace brimlode::core {

// The vault directory and the vault files in it. Every vault is one file named after its id;
// writes go through a temporary file and a rename, so a crash never leaves a half-written vault.

// The folder "Brimlode" in the user's documents folder, created (mode 0700) when missing.
std::filesystem::path vaultDirectory();

// Whether the id can name a vault file: 1 to 64 characters of A-Z, a-z, 0-9, "_" and "-".
// Ids also arrive from remote registries, so nothing else may become a file name.
bool isValidVaultId(std::string_view id);

// "<vault directory>/<id>.brimlode" ("default.brimlode" for the id "default"). Throws
// LocalStorageException "Ungültige Tresor-ID." for an id that isValidVaultId refuses.
std::filesystem::path vaultFilePath(std::string_view vaultId);
std::filesystem::path defaultVaultFilePath();

// Whether a file exists at the path.
bool vaultFileExists(const std::filesystem::path& path);

// Keeps the previous file as path + ".backup" (replaced atomically, a hard link where the file
// system has them), then replaces the file atomically with the envelope's JSON text (mode 0600,
// flushed, directory flushed). Any failure is a LocalStorageException "Fehler beim Speichern der
// Tresor-Datei: ..."; the file then still holds its previous complete content (or already the new
// one, when only flushing the directory failed), the backup is complete (the older one when
// making it failed) and no temporary file is left.
platform::Task<void> writeVaultFile(std::filesystem::path path, VaultFile file);

// The envelope at the path, or none when there is no file. Only a regular file of at most 128 MiB
// is read (see readFileIfExists). Failures are LocalStorageException:
// "Tresor-Datei ist leer: <path>", "Tresor-Datei ist beschädigt (ungültiges Format): ..." or
// "Fehler beim Lesen der Tresor-Datei: ...".
platform::Task<std::optional<VaultFile>> readVaultFile(std::filesystem::path path);

}  // namespace brimlode::core
