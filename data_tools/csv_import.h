#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/vault_entry.h"
#include "data_tools/csv_reader.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"

namespace brimlode::data_tools {

// The CSV dialect of an import: one per product whose export is read, and a generic one that
// finds its columns by lists of header synonyms.
enum class CsvSource {
  bitwarden,
  keepass,
  onePassword,
  googlePasswords,
  lastPass,
  protonPass,
  generic
};

// The longest CSV text, in UTF-16 units.
inline constexpr size_t kMaxCsvTextUnits = 5'242'880;

// New entries, in row order, from the text of a CSV export in the dialect `source` (found from
// the header when none is given). Every entry gets a fresh id and `importTimeMs` as its created
// and modified time. Each error is a core::CsvImportException with its German text; a quote left
// open raises core::CsvReadException.
std::vector<core::VaultEntry> importCsv(std::string_view text, std::optional<CsvSource> source,
                                        int64_t importTimeMs);

// importCsv of the decoded bytes of an import file, both in a worker; the file's bytes are
// wiped there. The time of the import is taken when it is called.
platform::Task<std::vector<core::VaultEntry>> importCsvFileInWorker(platform::SecretBytes bytes,
                                                                    CsvSource source);

// A header cell lower-cased and trimmed.
std::string normalizeCsvHeader(std::string_view cell);

// The cells of a row by header name, trimmed and cut by truncateImportText; a later column of the
// same name wins, and cells beyond the header or headers beyond the row are left out.
std::map<std::string, std::string> csvRowToMap(const std::vector<std::string>& headers,
                                               const CsvRow& row);

// The dialect whose columns the normalised header names show.
CsvSource detectCsvSource(const std::vector<std::string>& headers);

// The first header equal to a candidate (candidates in order), else the first that contains one.
std::optional<size_t> findCsvColumn(const std::vector<std::string>& headers,
                                    const std::vector<std::string_view>& candidates);

// The mappers: normalised headers and data rows in, entries in row order out.
std::vector<core::VaultEntry> mapBitwardenCsv(const std::vector<std::string>& headers,
                                              const std::vector<CsvRow>& rows, int64_t nowMs);
std::vector<core::VaultEntry> mapKeepassCsv(const std::vector<std::string>& headers,
                                            const std::vector<CsvRow>& rows, int64_t nowMs);
std::vector<core::VaultEntry> mapOnePasswordCsv(const std::vector<std::string>& headers,
                                                const std::vector<CsvRow>& rows, int64_t nowMs);
std::vector<core::VaultEntry> mapGooglePasswordsCsv(const std::vector<std::string>& headers,
                                                    const std::vector<CsvRow>& rows, int64_t nowMs);
std::vector<core::VaultEntry> mapLastPassCsv(const std::vector<std::string>& headers,
                                             const std::vector<CsvRow>& rows, int64_t nowMs);
std::vector<core::VaultEntry> mapProtonPassCsv(const std::vector<std::string>& headers,
                                               const std::vector<CsvRow>& rows, int64_t nowMs);
std::vector<core::VaultEntry> mapGenericCsv(const std::vector<std::string>& headers,
                                            const std::vector<CsvRow>& rows, int64_t nowMs);

}  // namespace brimlode::data_tools
