/*
 * Adds imported entries to the vault in one change and replaces ids that are already taken. The
 * list moves into a batch shared with the change's callback, so copying the callback does not copy
 * the entries.
 */
#include "data_tools/imported_entries.h"

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/uuid.h"

namespace brimlode::data_tools {

platform::Task<int64_t> addImportedEntries(core::VaultService& vaultService,
                                           std::vector<core::VaultEntry> entries) {
  // Taken before the move below empties the list.
  const auto count = static_cast<int64_t>(entries.size());
  if (entries.empty()) {
    vaultService.ensureUnlocked();
    co_return 0;
  }
  auto batch = std::make_shared<std::vector<core::VaultEntry>>(std::move(entries));
  // The ids are checked when the change runs, against the data it applies to.
  platform::Task<void> change = vaultService.changeVault([batch](core::VaultData& data) {
    std::set<std::string> ids;
    for (const core::VaultEntry& entry : data.entries) ids.insert(entry.id);
    for (const core::VaultEntry& entry : *batch) {
      // insert both tests and reserves the id: of two batch entries with the free id "a", the
      // first keeps it and the second gets a new UUID.
      core::VaultEntry added = entry;
      while (!ids.insert(added.id).second) added.id = platform::newUuidV4();
      data.entries.push_back(std::move(added));
    }
  });
  co_await change;
  co_return count;
}

}  // namespace brimlode::data_tools
