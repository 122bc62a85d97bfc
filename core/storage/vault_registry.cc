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
#include "platform/logger.h"

namespace brimlode::core {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRegistryFileName = "vaults.json";

// A registry text as far as it can be used: the records, and the elements whose id could not
// name a vault file. Those are never used, but they are the registry's (another device may
// understand them), so every rewrite keeps them as they are.
struct DecodedRegistry {
  std::vector<VaultMeta> records;
  std::vector<Json> keptAsTheyAre;
};

bool hasUnsafeId(const JsonValue& element) {
  if (!element.is(JsonValue::Type::object)) return false;
  const JsonFields fields(element, "VaultMeta");
  const JsonValue* id = fields.find("id");
  return id != nullptr && id->is(JsonValue::Type::string) &&
         !isValidVaultId(std::string(id->text()));
}

// FormatError or TypeError when the text as a whole is no registry.
DecodedRegistry decodeRegistry(std::string_view text) {
  const JsonDocument registry = JsonDocument::parseObject(text, "vault registry");
  const JsonFields fields(registry.root(), "vault registry");
  DecodedRegistry decoded;
  const JsonValue* vaults = fields.find("vaults");
  if (vaults == nullptr) return decoded;
  if (!vaults->is(JsonValue::Type::array)) {
    throw platform::TypeError("vault registry: \"vaults\" is no array");
  }
  for (const JsonValue& element : vaults->elements()) {
    if (hasUnsafeId(element)) {
      decoded.keptAsTheyAre.push_back(Json::parse(element.toJsonText()));
      continue;
    }
    try {
      decoded.records.push_back(VaultMeta::fromJson(element));
    } catch (const platform::BrimlodeException&) {
      // An invalid element is left out; the others still count.
    }
  }
  return decoded;
}

void moveAside(const fs::path& registry) {
  fs::path aside = registry;
  aside += ".corrupt-" + std::to_string(platform::currentTimeMs());
  if (::rename(registry.c_str(), aside.c_str()) != 0) {
    throw platform::FileSystemError("Cannot move damaged registry aside", registry, errno);
  }
}

// Runs on a worker, before every write: the elements of the current registry to be kept. A
// registry that cannot be decoded is the only list of the vaults; it is kept aside instead of
// being replaced, whoever writes the registry.
std::vector<Json> prepareRegistryForRewrite(const fs::path& registry) {
  std::optional<std::string> text = platform::readFileIfExists(registry);
  if (!text) return {};
  try {
    return decodeRegistry(*text).keptAsTheyAre;
  } catch (const platform::FormatError&) {
    moveAside(registry);
  } catch (const platform::TypeError&) {
    moveAside(registry);
  }
  return {};
}

platform::Task<std::optional<std::string>> readRegistryText(fs::path path) {
  platform::Task<std::optional<std::string>> read = platform::runInWorker(
      [path] { return platform::readFileIfExists(path); }, platform::WorkerMechanism::threadPool);
  std::optional<std::string> text = co_await read;
  co_return text;
}

platform::Task<void> replaceRegistryEntry(VaultMeta meta) {
  std::vector<VaultMeta> records = co_await loadVaultRegistryHeld();
  auto found = std::find_if(records.begin(), records.end(),
                            [&](const VaultMeta& record) { return record.id == meta.id; });
  if (found == records.end()) throw LocalStorageException("Tresor nicht gefunden.");
  *found = std::move(meta);
  co_await writeVaultRegistryHeld(vaultDirectory(), std::move(records));
}

}  // namespace

platform::FifoQueue& registryLock() {
  static platform::FifoQueue lock;
  return lock;
}

std::vector<VaultMeta> decodeVaultRegistry(std::string_view text) {
  return decodeRegistry(text).records;
}

platform::Task<std::vector<VaultMeta>> loadVaultRegistry() {
  return registryLock().run([] { return loadVaultRegistryHeld(); });
}

platform::Task<void> writeVaultRegistry(fs::path directory, std::vector<VaultMeta> records) {
  return registryLock().run(
      [directory = std::move(directory), records = std::move(records)]() mutable {
        return writeVaultRegistryHeld(std::move(directory), std::move(records));
      });
}

platform::Task<std::vector<VaultMeta>> loadVaultRegistryHeld() {
  fs::path directory = vaultDirectory();
  fs::path registry = directory / kRegistryFileName;
  std::optional<std::string> text = co_await readRegistryText(registry);
  if (text) {
    try {
      co_return decodeRegistry(*text).records;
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
  std::string failure;
  try {
    co_await writeVaultRegistryHeld(directory, records);
  } catch (const std::exception& error) {
    // Reading must not depend on writing (a full disk): the rebuilt registry is used as it is
    // and written by the next load or change.
    failure = platform::errorTextForm(error);
  }
  if (!failure.empty()) {
    platform::Logger("VaultRegistry")
        .warning("rebuilt registry could not be written, kept in memory: " + failure);
  }
  co_return records;
}

platform::Task<void> writeVaultRegistryHeld(fs::path directory, std::vector<VaultMeta> records) {
  Json vaults = Json::array();
  for (const VaultMeta& record : records) vaults.push_back(record.toJson());
  Json registry = Json::object();
  registry["vaults"] = std::move(vaults);
  platform::Task<void> write = platform::runInWorker(
      [path = directory / kRegistryFileName, registry = std::move(registry)]() mutable {
        for (Json& kept : prepareRegistryForRewrite(path)) {
          registry["vaults"].push_back(std::move(kept));
        }
        platform::writeFileAtomically(path, toCompactJson(registry), 0600);
      },
      platform::WorkerMechanism::threadPool);
  co_await write;
}

platform::Task<void> updateVaultRegistryEntry(VaultMeta meta) {
  return registryLock().run([meta = std::move(meta)] { return replaceRegistryEntry(meta); });
}

}  // namespace brimlode::core
