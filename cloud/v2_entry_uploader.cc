/*
 * Moves a vault to the per-entry format: migrateVaultToV2IfNeeded asks the server for a manifest
 * and, if there is none, lets V2EntryUploader seal and send the snapshot in batches. Batches go
 * out one after another, and the last one carries the settings and the closing flag. Progress
 * flows back through a callback into the vault service.
 */
#include "cloud/v2_entry_uploader.h"

#include <algorithm>
#include <exception>

#include "cloud/v2_entry_crypto.h"
#include "platform/async/unhandled_exception.h"
#include "platform/base64.h"
#include "platform/logger.h"

namespace brimlode::cloud {

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("V2Migration");
  return log;
}

}  // namespace

// The key is read again for each batch, so the caller must keep it alive and unwiped until the
// task has ended.
platform::Task<void> V2EntryUploader::run(std::vector<core::VaultEntry> entries,
                                          Progress onProgress,
                                          std::optional<std::string> settingsJson,
                                          std::string vaultId,
                                          const platform::SecretBytes& vaultKey) {
  const size_t total = entries.size();
  size_t done = 0;
  // The test comes last so that an empty vault still sends one batch: size is 0, and 0 + 0 == 0
  // makes it the last.
  do {
    // With 450 entries the sizes are 200, 200 and 50; isLast turns true at 400 + 50.
    const size_t size = std::min(kBatchSize, total - done);
    const bool isLast = done + size == total;
    std::vector<V2EntryRecord> records;
    records.reserve(size);
    for (size_t i = done; i < done + size; ++i) {
      auto [entryId, sealed] = encryptV2Entry(entries[i], vaultKey);
      records.push_back({.entryId = std::move(entryId),
                         .data = platform::base64Encode(sealed),
                         .modifiedAt = entries[i].modifiedAt});
    }
    std::optional<std::string> settings;
    if (isLast && settingsJson) {
      settings = platform::base64Encode(encryptV2Settings(*settingsJson, vaultId, vaultKey));
    }
    co_await client_.uploadEntryBatch(vaultId, std::move(records), isLast, std::move(settings));
    // Counted after the upload has returned, so a batch that throws is not reported as done.
    done += size;
    if (onProgress) onProgress(done, total);
  } while (done < total);
}

platform::Task<void> migrateVaultToV2IfNeeded(core::VaultService& vault, CloudApiClient& client,
                                              core::V2MigrationSnapshot snapshot) {
  const std::string vaultId = snapshot.vaultId;
  try {
    std::optional<VaultManifest> manifest = co_await client.fetchManifest(vaultId);
    if (!manifest) {
      // Taken before the entries are moved away, for the log line below.
      const size_t count = snapshot.entries.size();
      V2EntryUploader uploader(client);
      co_await uploader.run(
          std::move(snapshot.entries),
          [&vault](size_t done, size_t total) {
            // An empty vault reports 0 of 0, which counts as complete instead of dividing by zero.
            vault.setV2MigrationProgress(total == 0 ? 1.0 : static_cast<double>(done) / total);
          },
          std::move(snapshot.settingsJson), vaultId, snapshot.key);
      logger().info("V1→V2 migration complete (vaultId: " + vaultId +
                    ", entries: " + std::to_string(count) + ")");
    }
  } catch (...) {
    logger().warning("V1→V2 migration failed — will retry on next sync: " +
                     platform::describeException(std::current_exception()));
  }
  // The uploader holds a reference to this key, so it is wiped after the run has ended. Since the
  // handler above swallows failures, they lead here too.
  snapshot.key.wipe();
  vault.finishV2Migration();
}

}  // namespace brimlode::cloud
