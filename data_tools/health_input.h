#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/service/breach_count.h"
#include "core/service/cross_vault_entry_row.h"
#include "core/service/vault_service.h"
#include "data_tools/security_health_report.h"

namespace brimlode::data_tools {

// What the security health report is computed from: the rows of every unlocked vault and the
// breach counts that still belong to their passwords.
struct HealthInput {
  std::vector<core::CrossVaultEntryRow> rows;
  std::optional<HealthBreachCounts> breachCounts;

  std::vector<core::VaultEntry> entries() const;
  // Whether every entry with a password has a count.
  bool everyPasswordChecked() const;
};

// The counts whose entry (by id) still has the password stamp it was checked with; absent when
// no check has finished.
std::optional<HealthBreachCounts> currentBreachCounts(
    const std::vector<core::CrossVaultEntryRow>& rows,
    const std::optional<core::BreachCounts>& stored);

HealthInput healthInputOf(const core::VaultService& vaultService);

// A fingerprint of everything the report and its screen show of the input: per row its vault id,
// entry id, title, password, whether it has TOTP and its dates, then the counts. Each value is
// mixed in after the ones before it, so that no two changes cancel out.
uint64_t hashEntryList(const HealthInput& input);

}  // namespace brimlode::data_tools
