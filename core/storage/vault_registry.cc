#include "core/storage/vault_registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "core/records/exceptions.h"
#include "core/records/json_text.h"
#include "core/storage/vault_storage.h"
#include "platform/async/worker.h"
#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/file_io.h"
#include "platform/file_system_error.h"

namespace brimlode::core {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRegistryFileName = "vaults.json";

// The records of a registry text; FormatError or TypeError when the text as a whole is no
// registry.
std::vector<VaultMeta> decodeRegistry(std::string_view text) {
  const JsonDocument registry = JsonDocument::parseObject(text, "vault registry");
  const JsonFields fields(registry.root(), "vault registry");
  std::vector<VaultMeta> records;
  const JsonValue* vaults = fields.find("vaults");
  if (vaults == nullptr) return records;
  if (!vaults->is(JsonValue::Type::array)) {
    throw platform::TypeError("vault registry: \"vaults\" is no array");
  }
  for (const JsonValue& element : vaults->elements()) {
    try {
      VaultMeta meta = VaultMeta::fromJson(element);
      if (isValidVaultId(meta.id)) records.push_back(std::move(meta));
    } catch (const platform::BrimlodeException&) {
      // An invalid element is left out; the others still count.
    }
  }
  return records;
}

void moveAside(const fs::path& registry) {
  fs::path aside = registry;
  aside += ".corrupt-" + std::to_string(platform::currentTimeMs());
  if (::rename(registry.c_str(), aside.c_str()) != 0) {
    throw platform::FileSystemError("Cannot move damaged registry aside", registry, errno);
  }
}

// Runs on a worker. A registry that cannot be decoded is the only list of the vaults; it is kept
// aside instead of being replaced, whoever writes the registry.
void keepDamagedRegistryAside(const fs::path& registry) {
  std::optional<std::string> text = platform::readFileIfExists(registry);
  if (!text) return;
  try {
    decodeRegistry(*text);
  } catch (const platform::FormatError&) {
    moveAside(registry);
  } catch (const platform::TypeError&) {
    moveAside(registry);
  }
}

platform::Task<std::optional<std::string>> readRegistryText(fs::path path) {
  platform::Task<std::optional<std::string>> read = platform::runInWorker(
      [path] { return platform::readFileIfExists(path); }, platform::WorkerMechanism::threadPool);
  std::optional<std::string> text = co_await read;
  co_return text;
}

platform::Task<void> replaceRegistryEntry(VaultMeta meta) {
  std::vector<VaultMeta> records = co_await loadVaultRegistry();
  auto found = std::find_if(records.begin(), records.end(),
                            [&](const VaultMeta& record) { return record.id == meta.id; });
  if (found == records.end()) throw LocalStorageException("Tresor nicht gefunden.");
  *found = std::move(meta);
  co_await writeVaultRegistry(vaultDirectory(), std::move(records));
}

}  // namespace

platform::FifoQueue& registryLock() {
  static platform::FifoQueue lock;
  return lock;
}

platform::Task<std::vector<VaultMeta>> loadVaultRegistry() {
  fs::path directory = vaultDirectory();
  fs::path registry = directory / kRegistryFileName;
  std::optional<std::string> text = co_await readRegistryText(registry);
  if (text) {
    try {
      co_return decodeRegistry(*text);
    } catch (const platform::FormatError&) {
      // Rebuilt below; the writer keeps the damaged file aside.
    } catch (const platform::TypeError&) {
    }
  }
  if (!vaultFileExists(defaultVaultFilePath())) co_return std::vector<VaultMeta>{};

  VaultMeta standard;
  standard.id = "default";
  standard.name = "Standard";
  standard.createdAt = platform::DateTime::now();
  standard.isDefault = true;
  std::vector<VaultMeta> records{standard};
  co_await writeVaultRegistry(directory, records);
  co_return records;
}

platform::Task<void> writeVaultRegistry(fs::path directory, std::vector<VaultMeta> records) {
  Json vaults = Json::array();
  for (const VaultMeta& record : records) vaults.push_back(record.toJson());
  Json registry = Json::object();
  registry["vaults"] = std::move(vaults);
  std::string text = toCompactJson(registry);
  platform::Task<void> write = platform::runInWorker(
      [path = directory / kRegistryFileName, text = std::move(text)] {
        keepDamagedRegistryAside(path);
        platform::writeFileAtomically(path, text, 0600);
      },
      platform::WorkerMechanism::threadPool);
  co_await write;
}

platform::Task<void> updateVaultRegistryEntry(VaultMeta meta) {
  return registryLock().run([meta = std::move(meta)] { return replaceRegistryEntry(meta); });
}

}  // namespace brimlode::core
