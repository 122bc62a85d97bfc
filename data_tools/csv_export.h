#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/records/custom_field.h"
#include "core/records/totp_config.h"
#include "core/records/vault_entry.h"

namespace brimlode::data_tools {

// The plain-text CSV export of a vault's entries in the column set that the CSV importer's
// bitwarden dialect reads: a header and one record per entry in entry order, CR LF between the
// records and none after the last, UTF-8 without a byte-order mark. TOTP seeds are written only
// with `includeTotp`. The text holds every password: the caller wipes it.
std::string buildCsvExport(const std::vector<core::VaultEntry>& entries, bool includeTotp);

// One record of the export, without a line break.
std::string csvExportRow(const core::VaultEntry& entry, bool includeTotp);

// The fields cell: one "label: value" line per field ("***" for a hidden field's value), joined
// by "\n".
std::string formatCustomFieldsForCsv(const std::vector<core::CustomField>& fields);

// The number of entries with a TOTP configuration.
int64_t countEntriesWithTotp(const std::vector<core::VaultEntry>& entries);

// "otpauth://totp/<title or Brimlode>?secret=...[&algorithm=...][&digits=...][&period=...]":
// the label URI-component encoded, the secret and the algorithm query-encoded; algorithm only
// when not empty, digits and period only when above 0.
std::string otpauthUriForExport(const std::string& title, const core::TotpConfig& otp);

}  // namespace brimlode::data_tools
