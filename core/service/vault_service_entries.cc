/*
 * Edits the entries, categories and generator history of the current vault. Each operation wraps
 * its edit in a lambda and hands it to changeVault, capturing the arguments by value because the
 * edit may run later than the call. The edit first compares the caller's vault id with the one
 * current at that moment, and what it throws reaches the caller through the awaited task.
 * Deletions are also noted in the preferences, outside the vault file.
 */
#include "core/service/vault_service.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/records/exceptions.h"
#include "platform/async/unhandled_exception.h"
#include "platform/clock.h"

namespace brimlode::core {

using platform::Task;

namespace {

constexpr char kPendingDeletionsPrefix[] = "pending_deletions_";
constexpr size_t kGeneratorHistoryLimit = 20;

// Thrown by a change that finds nothing to do, so that the queue neither saves nor announces.
struct NothingToChange {};

// Other exceptions, such as the one for a locked vault, still reach the caller.
Task<void> changeUnlessNothingToDo(Task<void> change) {
  try {
    co_await change;
  } catch (const NothingToChange&) {
  }
}

}  // namespace

// While the active vault has no registry record its id is "default", and callers must pass exactly
// that for their changes to be accepted.
std::string VaultService::currentVaultId() const {
  return active_.meta ? active_.meta->id : "default";
}

void VaultService::ensureCurrentVault(std::string_view vaultId) const {
  // A vault switched away from meanwhile is, for this change, a locked one.
  if (currentVaultId() != vaultId) throw VaultServiceException("Tresor ist gesperrt.");
}

Task<VaultEntry> VaultService::addEntry(std::string vaultId, VaultEntry entry) {
  Task<void> change = changeVault([this, vaultId, entry](VaultData& data) {
    ensureCurrentVault(vaultId);
    data.entries.push_back(entry);
  });
  co_await change;
  co_return entry;
}

Task<void> VaultService::replaceEntry(std::string vaultId, VaultEntry entry) {
  Task<void> change = changeVault([this, vaultId, entry = std::move(entry)](VaultData& data) {
    ensureCurrentVault(vaultId);
    auto found = std::ranges::find(data.entries, entry.id, &VaultEntry::id);
    // An unknown id is an error here, whereas softDeleteEntry passes over it.
    if (found == data.entries.end()) {
      throw VaultServiceException("Eintrag nicht gefunden: " + entry.id);
    }
    *found = entry;
  });
  co_await change;
}

Task<void> VaultService::softDeleteEntry(std::string vaultId, std::string entryId) {
  // Taken when the change runs: the record names the vault and time of the deletion itself.
  auto deletedAt = std::make_shared<int64_t>(0);
  // The lambda writes the time and this coroutine reads it after the await, so both share one
  // value.
  Task<void> change = changeVault([this, vaultId, entryId, deletedAt](VaultData& data) {
    ensureCurrentVault(vaultId);
    *deletedAt = platform::currentTimeMs();
    std::erase_if(data.entries, [&](const VaultEntry& entry) { return entry.id == entryId; });
  });
  co_await change;
  // Reached only when the change went through, so a failed deletion leaves no record.
  recordPendingDeletion(vaultId, entryId, *deletedAt);
}

// Each vault has one JSON object of entry id to milliseconds: deleting a1, then b2 in vault v
// leaves {"a1": 1000, "b2": 2000} under pending_deletions_v.
void VaultService::recordPendingDeletion(const std::string& vaultId, const std::string& entryId,
                                         int64_t deletedAt) {
  const std::string key = kPendingDeletionsPrefix + vaultId;
  // The deletion is in the file already; a record that cannot be kept must not undo that for the
  // caller.
  try {
    nlohmann::json record = nlohmann::json::object();
    if (std::optional<std::string> text = preferences_.getString(key)) {
      // With exceptions turned off, damaged text gives a discarded value, which is no object, so a
      // fresh record is started.
      nlohmann::json stored = nlohmann::json::parse(*text, nullptr, false);
      if (stored.is_object()) record = std::move(stored);
    }
    record[entryId] = deletedAt;
    preferences_.setString(key, record.dump());
  } catch (...) {
    logger_.warning("VaultService.softDeleteEntry could not record the deletion: " +
                    platform::describeException(std::current_exception()));
  }
}

Task<void> VaultService::addGeneratorHistory(std::string vaultId, GeneratorHistoryItem item) {
  Task<void> change = changeVault([this, vaultId, item = std::move(item)](VaultData& data) {
    ensureCurrentVault(vaultId);
    if (item.password.empty()) throw NothingToChange{};
    std::vector<GeneratorHistoryItem>& history = data.settings.generatorHistory;
    history.insert(history.begin(), item);
    // Newest first: with 20 items held, the insert makes 21 and the resize drops the oldest.
    if (history.size() > kGeneratorHistoryLimit) history.resize(kGeneratorHistoryLimit);
  });
  co_await changeUnlessNothingToDo(std::move(change));
}

Task<void> VaultService::clearGeneratorHistory(std::string vaultId) {
  Task<void> change = changeVault([this, vaultId](VaultData& data) {
    ensureCurrentVault(vaultId);
    if (data.settings.generatorHistory.empty()) throw NothingToChange{};
    data.settings.generatorHistory.clear();
  });
  co_await changeUnlessNothingToDo(std::move(change));
}

// Replaces the whole list; the entries are left as they are.
Task<void> VaultService::replaceCategories(std::string vaultId,
                                           std::vector<std::string> categories) {
  Task<void> change =
      changeVault([this, vaultId, categories = std::move(categories)](VaultData& data) {
        ensureCurrentVault(vaultId);
        data.categories = categories;
      });
  co_await change;
}

}  // namespace brimlode::core
