/*
 * Turns vault ids into paths inside one private folder and reads and writes the files there. An id
 * has to pass isValidVaultId before it becomes part of a path. The read and write coroutines leave
 * disk and JSON work to a worker and turn standard exceptions into LocalStorageException, so
 * callers have one type to handle. Writes of the same path are not ordered here; callers get that
 * from the write queue of the path.
 */
#include "core/storage/vault_storage.h"

#include <system_error>

#include "core/records/exceptions.h"
#include "platform/async/worker.h"
#include "platform/file_io.h"
#include "platform/standard_directories.h"
#include "platform/utf8.h"

namespace brimlode::core {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kPrivateDirectory = 0700;
// A vault of 10,000 entries is about 4 MiB; 128 MiB leaves room for any real vault with icons and
// long notes, and keeps a file that is no vault from taking the memory.
constexpr size_t kMaxVaultFileBytes = size_t{128} << 20;

bool isBlank(std::string_view text) {
  return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
}

// Appends to the file name itself: "a.brimlode" becomes "a.brimlode.backup". The / operator would
// name a child of the path instead.
fs::path withSuffix(const fs::path& path, const char* suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

// Runs on a worker: the whole write, failures as they come.
void writeEnvelopeText(const fs::path& path, const std::string& text) {
  fs::path directory = path.parent_path();
  // A bare file name has an empty parent path, and then there is no folder to create.
  if (!directory.empty()) platform::createDirectories(directory, kPrivateDirectory);
  platform::writeFileAtomicallyKeepingBackup(path, withSuffix(path, ".backup"), text, kPrivateFile);
}

[[noreturn]] void throwDamaged(const platform::BrimlodeException& error) {
  throw LocalStorageException("Tresor-Datei ist beschädigt (ungültiges Format): " +
                              error.toString());
}

// Runs on a worker: reads and parses, failures already in their final form.
std::optional<VaultFile> readEnvelope(const fs::path& path) {
  try {
    std::optional<std::string> text = platform::readFileIfExists(path, kMaxVaultFileBytes);
    if (!text) return std::nullopt;
    platform::requireValidUtf8(*text, "vault file");
    if (isBlank(*text)) throw LocalStorageException("Tresor-Datei ist leer: " + path.string());
    return VaultFile::fromJsonText(*text);
  } catch (const LocalStorageException&) {
    // Keeps the "leer" message as it is; the last handler would otherwise wrap it in a second
    // text. The first matching handler wins, so the general one has to stay last.
    throw;
  } catch (const platform::FormatError& error) {
    throwDamaged(error);
  } catch (const platform::TypeError& error) {
    throwDamaged(error);
  } catch (const std::exception& error) {
    throw LocalStorageException("Fehler beim Lesen der Tresor-Datei: " +
                                platform::errorTextForm(error));
  }
}

}  // namespace

fs::path vaultDirectory() {
  // Runs for each path that vaultFilePath builds, so merely asking for a path already creates the
  // folder.
  fs::path directory = platform::documentsDirectory() / "Brimlode";
  platform::createDirectories(directory, kPrivateDirectory);
  return directory;
}

bool isValidVaultId(std::string_view id) {
  // The length is in bytes. The ranges are spelled out so that no locale can widen them; "../x"
  // fails at its first dot, and the bytes of an umlaut fail as well.
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

fs::path vaultFilePath(std::string_view vaultId) {
  if (!isValidVaultId(vaultId)) throw LocalStorageException("Ungültige Tresor-ID.");
  return vaultDirectory() / (std::string(vaultId) + ".brimlode");
}

fs::path defaultVaultFilePath() { return vaultFilePath("default"); }

bool vaultFileExists(const fs::path& path) {
  std::error_code ignored;
  // With an error code the call gives false instead of throwing, so a folder, a missing file and a
  // path that cannot be examined all count as no file.
  return fs::is_regular_file(path, ignored);
}

platform::Task<void> writeVaultFile(fs::path path, VaultFile file) {
  try {
    // The envelope text (megabytes of base64 for a large vault) is made on the worker too.
    platform::Task<void> write = platform::runInWorker(
        [path, file = std::move(file)] { writeEnvelopeText(path, file.toJsonText()); },
        platform::WorkerMechanism::threadPool);
    // A failure on the worker surfaces at this co_await, so it has to stand inside the try;
    // handing the task on to the caller would bypass the translation below.
    co_await write;
  } catch (const std::exception& error) {
    throw LocalStorageException("Fehler beim Speichern der Tresor-Datei: " +
                                platform::errorTextForm(error));
  }
}

platform::Task<std::optional<VaultFile>> readVaultFile(fs::path path) {
  try {
    platform::Task<std::optional<VaultFile>> read = platform::runInWorker(
        [path] { return readEnvelope(path); }, platform::WorkerMechanism::threadPool);
    std::optional<VaultFile> file = co_await read;
    co_return file;
  } catch (const LocalStorageException&) {
    // readEnvelope has already worded its failures; the handler below is for what goes wrong
    // around it.
    throw;
  } catch (const std::exception& error) {
    throw LocalStorageException("Fehler beim Lesen der Tresor-Datei: " +
                                platform::errorTextForm(error));
  }
}

}  // namespace brimlode::core
