#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/records/json_writer.h"
#include "core/records/vault_entry.h"
#include "platform/async/task.h"

namespace brimlode::data_tools {

// Breach counts by entry id, as the report reads them.
using HealthBreachCounts = std::map<std::string, int64_t>;

// Entries that share one password (at least two).
struct ReusedPasswordGroup {
  std::vector<core::VaultEntry> entries;

  void writeJson(core::JsonWriter& out) const;
};

// One password as the breach check found it: its count (0 not found, -1 the check failed) and
// its strength.
struct BreachCheckResult {
  core::VaultEntry entry;
  int64_t count = 0;
  int strength = 0;
};

// How well the passwords of the open vaults hold up; nothing of it is stored.
struct SecurityHealthReport {
  int64_t score = 100;
  int64_t totalPasswordEntries = 0;
  std::vector<core::VaultEntry> weakEntries;
  std::vector<ReusedPasswordGroup> reusedGroups;
  std::vector<core::VaultEntry> oldEntries;
  std::vector<core::VaultEntry> breachedEntries;
  bool breachDataAvailable = false;
  std::vector<core::VaultEntry> missingTwoFactorEntries;

  // The eight keys in field order.
  void writeJson(core::JsonWriter& out) const;
};

// The age of the entry's password in whole days at `nowMs`.
int64_t passwordAgeDays(const core::VaultEntry& entry, int64_t nowMs);

// The report over the entries at `nowMs`; pure. Absent counts: no breach check has finished.
SecurityHealthReport computeHealthReport(const std::vector<core::VaultEntry>& entries,
                                         const std::optional<HealthBreachCounts>& breachCounts,
                                         int64_t nowMs);

// computeHealthReport on copies, at the current time, off the main loop (on it only when no
// worker can start).
platform::Task<SecurityHealthReport> computeHealthReportInBackground(
    std::vector<core::VaultEntry> entries, std::optional<HealthBreachCounts> breachCounts);

}  // namespace brimlode::data_tools
