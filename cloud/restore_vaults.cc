#include "cloud/restore_vaults.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/sync_error_message.h"
#include "core/envelope/vault_file.h"
#include "core/records/json_fields.h"
#include "core/records/json_value.h"
#include "core/records/vault_meta.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "platform/async/unhandled_exception.h"
#include "platform/date_time.h"
#include "platform/logger.h"

namespace brimlode::cloud {

using platform::Task;

namespace {

constexpr char kConflictMark[] = "-conflict-";

const platform::Logger& logger() {
  static const platform::Logger log("RestoreVaults");
  return log;
}

// A remote id as a diagnostic shows it: quoted, with every control character escaped.
std::string quoted(const std::string& id) {
  return nlohmann::json(id).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// What the remote registry gave: its records in order, and whether reading it failed.
struct RemoteRegistry {
  std::vector<core::VaultMeta> records;
  bool readFailed = false;

  const core::VaultMeta* find(const std::string& id) const {
    auto found = std::find_if(records.begin(), records.end(),
                              [&](const core::VaultMeta& record) { return record.id == id; });
    return found == records.end() ? nullptr : &*found;
  }
};

// Appends the records of a registry text in its order; a missing or null "vaults" is an empty
// list. An element whose id could not name a vault file is left out with a diagnostic; any other
// element that is no record ends the reading with its failure, keeping what came before.
void readRegistryText(const std::string& text, RemoteRegistry& registry) {
  const core::JsonDocument document = core::JsonDocument::parseObject(text, "remote registry");
  const core::JsonFields fields(document.root(), "remote registry");
  const core::JsonValue* vaults = fields.find("vaults");
  if (vaults == nullptr || vaults->isNull()) return;
  if (!vaults->is(core::JsonValue::Type::array)) {
    throw platform::TypeError("remote registry: \"vaults\" is no array");
  }
  for (const core::JsonValue& element : vaults->elements()) {
    if (element.is(core::JsonValue::Type::object)) {
      const core::JsonValue* id = core::JsonFields(element, "VaultMeta").find("id");
      if (id != nullptr && id->is(core::JsonValue::Type::string) &&
          !core::isValidVaultId(id->text())) {
        logger().warning("Remote registry names the vault id " + quoted(std::string(id->text())) +
                         ", which is no valid vault id; skipped");
        continue;
      }
    }
    core::VaultMeta record = core::VaultMeta::fromJson(element);
    if (registry.find(record.id) == nullptr) registry.records.push_back(std::move(record));
  }
}

Task<RemoteRegistry> downloadRemoteRegistry(SyncService& sync, SyncBackend& backend) {
  RemoteRegistry registry;
  std::exception_ptr failure;
  try {
    std::optional<std::string> text = co_await backend.downloadRegistry();
    if (text) readRegistryText(*text, registry);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    registry.readFailed = true;
    logger().warning("Remote registry could not be read: " + platform::describeException(failure));
    sync.reportError(syncErrorMessage(failure));
  }
  co_return registry;
}

// The ids to restore: the registry's, else the listing's without conflict copies, else "default".
Task<std::vector<std::string>> idsToRestore(SyncBackend& backend, const RemoteRegistry& registry) {
  std::vector<std::string> ids;
  if (!registry.records.empty()) {
    for (const core::VaultMeta& record : registry.records) ids.push_back(record.id);
    co_return ids;
  }
  std::exception_ptr failure;
  try {
    std::vector<std::string> listed = co_await backend.listVaultIds();
    for (std::string& id : listed) {
      if (id.find(kConflictMark) == std::string::npos) ids.push_back(std::move(id));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logger().warning("Remote vaults could not be listed, trying \"default\": " +
                     platform::describeException(failure));
    ids = {"default"};
  }
  co_return ids;
}

// The record of a vault the remote registry does not know. Only "default" starts as the default
// vault, so that a later "default" never makes a second one; the restore makes the first vault
// default when no record is.
core::VaultMeta newRecord(const std::string& id, size_t restoredSoFar) {
  core::VaultMeta record;
  record.id = id;
  const bool isDefault = id == "default";
  record.name = isDefault ? "Standard" : "Tresor " + std::to_string(restoredSoFar + 1);
  record.createdAt = platform::DateTime::now();
  record.isDefault = isDefault;
  return record;
}

// Downloads and writes one vault; none when it was skipped.
Task<std::optional<core::VaultMeta>> restoreVault(SyncBackend& backend, const std::string& id,
                                                  const RemoteRegistry& registry,
                                                  size_t restoredSoFar) {
  if (!core::isValidVaultId(id)) {
    logger().warning("Remote vault id " + quoted(id) + " is no valid vault id; skipped");
    co_return std::nullopt;
  }
  const core::VaultMeta* known = registry.find(id);
  core::VaultMeta record = known != nullptr ? *known : newRecord(id, restoredSoFar);
  backend.setCurrentVault(id, record.name);
  std::exception_ptr failure;
  bool found = false;
  try {
    std::optional<std::string> text = co_await backend.downloadVault();
    if (text) {
      found = true;
      core::VaultFile file = core::VaultFile::fromJsonText(*text);
      if (known == nullptr) record.isShared = file.version >= 2 && file.isShared;
      co_await core::writeVaultFile(core::vaultFilePath(id), std::move(file));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logger().warning("Download of vault " + quoted(id) +
                     " failed, skipped: " + platform::describeException(failure));
    co_return std::nullopt;
  }
  if (!found) {
    logger().info("Vault " + quoted(id) + " has no remote file; skipped");
    co_return std::nullopt;
  }
  co_return record;
}

}  // namespace

Task<int64_t> restoreVaultsFromBackend(SyncService& sync) {
  SyncBackend* backend = sync.backend();
  if (backend == nullptr) co_return 0;
  if (!backend->isConnected()) co_await backend->connect();
  const RemoteRegistry registry = co_await downloadRemoteRegistry(sync, *backend);
  const std::vector<std::string> ids = co_await idsToRestore(*backend, registry);
  std::vector<core::VaultMeta> restored;
  for (const std::string& id : ids) {
    std::optional<core::VaultMeta> record =
        co_await restoreVault(*backend, id, registry, restored.size());
    if (record) restored.push_back(std::move(*record));
  }
  if (restored.empty()) co_return 0;
  const bool hasDefault =
      std::any_of(restored.begin(), restored.end(),
                  [](const core::VaultMeta& record) { return record.isDefault; });
  if (!hasDefault) restored.front().isDefault = true;
  const auto count = static_cast<int64_t>(restored.size());
  co_await core::writeVaultRegistry(core::vaultDirectory(), std::move(restored));
  if (registry.readFailed) sync.holdRegistryUploadUntilRemoteRead();
  logger().info("Restored " + std::to_string(count) + " vault(s)");
  co_return count;
}

}  // namespace brimlode::cloud
