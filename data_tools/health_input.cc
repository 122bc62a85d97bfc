/*
 * Gathers what the health report works on and reduces it to one number that shows whether it has
 * changed. healthInputOf takes the rows first and then keeps only the breach counts that match
 * them.
 */
#include "data_tools/health_input.h"

#include <functional>
#include <string_view>

namespace brimlode::data_tools {

namespace {

// Mixes one value into the fingerprint (the boost-style combine on a 64-bit golden ratio).
void mix(uint64_t& hash, uint64_t value) {
  hash ^= value + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
}

void mixText(uint64_t& hash, std::string_view text) {
  // The standard promises equal std::hash results only within one run of the program, so a
  // fingerprint must not be stored and compared in a later run.
  mix(hash, std::hash<std::string_view>{}(text));
}

void mixNumber(uint64_t& hash, int64_t number) { mix(hash, static_cast<uint64_t>(number)); }

}  // namespace

std::vector<core::VaultEntry> HealthInput::entries() const {
  std::vector<core::VaultEntry> entries;
  entries.reserve(rows.size());
  for (const core::CrossVaultEntryRow& row : rows) entries.push_back(row.entry);
  return entries;
}

// Entries with no password or an empty one need no count. Without any counts the answer is false,
// even for no rows.
bool HealthInput::everyPasswordChecked() const {
  if (!breachCounts) return false;
  for (const core::CrossVaultEntryRow& row : rows) {
    if (row.entry.password && !row.entry.password->empty() &&
        !breachCounts->contains(row.entry.id)) {
      return false;
    }
  }
  return true;
}

std::optional<HealthBreachCounts> currentBreachCounts(
    const std::vector<core::CrossVaultEntryRow>& rows,
    const std::optional<core::BreachCounts>& stored) {
  if (!stored) return std::nullopt;
  HealthBreachCounts counts;
  for (const core::CrossVaultEntryRow& row : rows) {
    auto found = stored->find(row.entry.id);
    // A password changed since its check has another stamp, so its old count is dropped and the
    // entry counts as unchecked.
    if (found != stored->end() && found->second.passwordStamp == core::passwordStamp(row.entry)) {
      counts[row.entry.id] = found->second.count;
    }
  }
  return counts;
}

HealthInput healthInputOf(const core::VaultService& vaultService) {
  HealthInput input;
  input.rows = vaultService.entriesOfUnlockedVaults();
  // Reads `input.rows`, so the rows must be set first.
  input.breachCounts = currentBreachCounts(input.rows, vaultService.breachCounts());
  return input;
}

uint64_t hashEntryList(const HealthInput& input) {
  uint64_t hash = input.rows.size() * 0x9E3779B1ULL;
  for (const core::CrossVaultEntryRow& row : input.rows) {
    const core::VaultEntry& entry = row.entry;
    mixText(hash, row.vaultId);
    mixText(hash, entry.id);
    mixText(hash, entry.title);
    // Presence is mixed in apart from the value, so a missing password and an empty one differ.
    // For TOTP only presence counts: a changed seed leaves the fingerprint as it was.
    mixNumber(hash, entry.password.has_value());
    mixText(hash, entry.password.value_or(""));
    mixNumber(hash, entry.otp.has_value());
    mixNumber(hash, entry.passwordChangedAt.has_value());
    mixNumber(hash, entry.passwordChangedAt.value_or(0));
    mixNumber(hash, entry.createdAt);
  }
  // Tells "no check finished" from a finished check that left no counts.
  mixNumber(hash, input.breachCounts.has_value());
  if (input.breachCounts) {
    for (const auto& [id, count] : *input.breachCounts) {
      mixText(hash, id);
      mixNumber(hash, count);
    }
  }
  return hash;
}

}  // namespace brimlode::data_tools
