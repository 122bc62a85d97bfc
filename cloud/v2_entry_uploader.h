#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cloud/cloud_api_client.h"
#include "core/records/vault_entry.h"
#include "core/service/v2_migration.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"

namespace brimlode::cloud {

// Uploads a vault's entries in the per-entry format: batches of 200 in order (one empty batch
// for no entries), the sealed settings and "finalize" only with the last one.
class V2EntryUploader {
 public:
  static constexpr size_t kBatchSize = 200;
  using Progress = std::function<void(size_t done, size_t total)>;

  explicit V2EntryUploader(CloudApiClient& client) : client_(client) {}

  // Progress is reported after each batch; the first failure ends the run and passes on.
  platform::Task<void> run(std::vector<core::VaultEntry> entries, Progress onProgress,
                           std::optional<std::string> settingsJson, std::string vaultId,
                           const platform::SecretBytes& vaultKey);

 private:
  CloudApiClient& client_;
};

// The migration that the vault service starts after a good own-cloud run: when the server has no
// manifest of the vault, the snapshot's entries and settings are uploaded, with the progress on
// the vault service. Never fails: a failure is logged and the next run checks again. Always ends
// with VaultService::finishV2Migration() and the key copy wiped.
platform::Task<void> migrateVaultToV2IfNeeded(core::VaultService& vault, CloudApiClient& client,
                                              core::V2MigrationSnapshot snapshot);

}  // namespace brimlode::cloud
