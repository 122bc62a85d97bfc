/*
 * Collects the registered vaults into one JSON text. The registry is loaded first, then the vault
 * files are read one after another, and the text is built only once the last has succeeded, so a
 * failure gives no partial export. Keys appear in the order they are assigned, because
 * ordered_json keeps insertion order.
 */
#include "data_tools/multi_vault_export.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "core/records/exceptions.h"
#include "core/records/vault_meta.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "platform/clock.h"
#include "platform/date_time.h"

namespace brimlode::data_tools {

platform::Task<std::string> buildMultiVaultExport() {
  platform::Task<std::vector<core::VaultMeta>> loading = core::loadVaultRegistry();
  const std::vector<core::VaultMeta> records = co_await loading;
  // Made an array explicitly: a default value would be written as null when the registry is empty,
  // not as [].
  nlohmann::ordered_json vaults = nlohmann::ordered_json::array();
  for (const core::VaultMeta& meta : records) {
    platform::Task<std::optional<core::VaultFile>> reading =
        core::readVaultFile(core::vaultFilePath(meta.id));
    std::optional<core::VaultFile> file = co_await reading;
    if (!file) {
      throw core::VaultServiceException("Tresor-Datei für \"" + meta.name +
                                        "\" nicht gefunden. Export abgebrochen.");
    }
    nlohmann::ordered_json vault;
    vault["id"] = meta.id;
    vault["name"] = meta.name;
    vault["userId"] = meta.userId ? nlohmann::ordered_json(*meta.userId) : nullptr;
    // The envelope goes in as a string, so its quotes are escaped and a reader has to parse it a
    // second time.
    vault["data"] = file->toJsonText();
    vaults.push_back(std::move(vault));
  }
  nlohmann::ordered_json exported;
  exported["format"] = "brimlode-multi-export";
  exported["version"] = 1;
  exported["exportedAt"] =
      platform::DateTime(platform::currentClock().nowMicros(), platform::DateTime::Zone::utc)
          .toIso8601();
  exported["vaults"] = std::move(vaults);
  co_return exported.dump();
}

}  // namespace brimlode::data_tools
