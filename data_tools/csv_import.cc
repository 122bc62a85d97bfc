#include "data_tools/csv_import.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>

#include "core/records/exceptions.h"
#include "core/records/unicode_text.h"
#include "data_tools/csv_import_fields.h"
#include "data_tools/import_text.h"
#include "data_tools/text_decoding.h"
#include "platform/async/worker.h"
#include "platform/clock.h"
#include "platform/date_time.h"

namespace brimlode::data_tools {

namespace {

using Headers = std::vector<std::string>;
using Names = std::initializer_list<std::string_view>;

constexpr char kFallbackTitle[] = "Importiert";

// Where each header name stands; a name may stand more than once.
class HeaderIndex {
 public:
  explicit HeaderIndex(const Headers& headers) : headers_(headers) {}

  // The last column of that name that the row reaches.
  std::optional<size_t> column(std::string_view name, size_t rowLength) const {
    for (size_t i = std::min(rowLength, headers_.size()); i-- > 0;) {
      if (headers_[i] == name) return i;
    }
    return std::nullopt;
  }
  bool hasAny(Names names) const {
    return std::any_of(names.begin(), names.end(), [&](std::string_view name) {
      return std::find(headers_.begin(), headers_.end(), name) != headers_.end();
    });
  }

 private:
  const Headers& headers_;
};

// One data row as a dialect reads it: values by header name as csvRowToMap gives them.
class RowCells {
 public:
  RowCells(const HeaderIndex& index, const CsvRow& row) : index_(index), row_(row) {}

  bool present(std::string_view name) const { return index_.column(name, row_.size()).has_value(); }
  // The trimmed, cut value; none when absent.
  std::optional<std::string> value(std::string_view name) const {
    auto column = index_.column(name, row_.size());
    if (!column) return std::nullopt;
    return truncateImportText(trimmedImportView(row_[*column]));
  }
  // A | B | ...: the value of the first present name, used only if non-empty.
  std::optional<std::string> firstOf(Names names) const {
    for (std::string_view name : names) {
      if (present(name)) return nonEmpty(value(name));
    }
    return std::nullopt;
  }
  // The title of the first present title column; "Importiert" when none is there, and an empty
  // optional in `skip` terms when it is present but empty.
  std::optional<std::string> title(Names names) const {
    for (std::string_view name : names) {
      if (present(name)) return nonEmpty(value(name));
    }
    return std::string(kFallbackTitle);
  }
  // A password stays exactly as it was exported (cut only at the cell limit); trimming only
  // decides whether there is one.
  std::optional<std::string> password(std::string_view name) const {
    auto column = index_.column(name, row_.size());
    if (!column || trimmedImportView(row_[*column]).empty()) return std::nullopt;
    return truncateImportText(row_[*column]);
  }
  bool isOneOf(std::string_view name, Names accepted) const {
    auto cell = value(name);
    return cell && std::find(accepted.begin(), accepted.end(), *cell) != accepted.end();
  }

  static std::optional<std::string> nonEmpty(std::optional<std::string> text) {
    if (text && text->empty()) return std::nullopt;
    return text;
  }

 private:
  const HeaderIndex& index_;
  const CsvRow& row_;
};

// What a dialect takes from a row; the entry is made from it in one place.
struct ImportedFields {
  std::string title{};
  std::optional<std::string> username{};
  std::optional<std::string> password{};
  std::optional<std::string> email{};
  std::optional<std::string> website{};
  std::optional<std::string> notes{};
  std::optional<std::string> category{};
  bool favorite = false;
  std::optional<std::string> otp{};
  std::optional<std::string> customFields{};
  std::optional<int64_t> passwordChangedAt{};
};

using RowMapper = std::function<std::optional<ImportedFields>(const RowCells&)>;

bool isBlankRow(const CsvRow& row) {
  return std::all_of(row.begin(), row.end(),
                     [](const std::string& cell) { return trimmedImportView(cell).empty(); });
}

core::VaultEntry entryOf(ImportedFields fields, int64_t nowMs) {
  core::VaultEntry entry;
  entry.title = std::move(fields.title);
  entry.username = std::move(fields.username);
  entry.password = std::move(fields.password);
  entry.email = std::move(fields.email);
  entry.website = std::move(fields.website);
  entry.notes = std::move(fields.notes);
  entry.category = std::move(fields.category);
  entry.favorite = fields.favorite;
  if (fields.otp) entry.otp = buildOtpauthFromCsv(*fields.otp);
  if (fields.customFields) entry.customFields = parseCsvCustomFields(*fields.customFields);
  entry.passwordChangedAt = fields.passwordChangedAt;
  entry.createdAt = entry.modifiedAt = nowMs;
  return entry;
}

// A product's export always has one of its user-name or password columns; a header without any
// was exported by another product, and reading it anyway would make "Importiert" rows.
void requireDialectColumns(const HeaderIndex& index, Names accountColumns) {
  if (index.hasAny(accountColumns)) return;
  std::string expected;
  for (std::string_view name : accountColumns) {
    if (!expected.empty()) expected += ", ";
    expected += name;
  }
  throw core::CsvImportException("Spaltenköpfe passen nicht zum gewählten Format. Erwartet: " +
                                 expected);
}

std::vector<core::VaultEntry> mapRows(const Headers& headers, const std::vector<CsvRow>& rows,
                                      int64_t nowMs, Names accountColumns,
                                      const RowMapper& mapper) {
  HeaderIndex index(headers);
  requireDialectColumns(index, accountColumns);
  std::vector<core::VaultEntry> entries;
  for (const CsvRow& row : rows) {
    if (isBlankRow(row)) continue;
    std::optional<ImportedFields> fields = mapper(RowCells(index, row));
    if (fields) entries.push_back(entryOf(std::move(*fields), nowMs));
  }
  return entries;
}

// The part of a group path after its last "/"; none when empty or when it names the root.
std::optional<std::string> lastGroupSegment(std::optional<std::string> path, bool rootIsNone) {
  if (!path) return std::nullopt;
  // No "/" gives npos, and npos + 1 the whole path.
  std::string segment = path->substr(path->rfind('/') + 1);
  if (segment.empty() || (rootIsNone && core::lowerCase(segment) == "root")) return std::nullopt;
  return segment;
}

bool isTrue(const RowCells& cells, std::string_view name) {
  return cells.isOneOf(name, {"1", "true"});
}

}  // namespace

std::string normalizeCsvHeader(std::string_view cell) {
  return trimImportText(core::lowerCase(cell));
}

std::map<std::string, std::string> csvRowToMap(const Headers& headers, const CsvRow& row) {
  std::map<std::string, std::string> cells;
  for (size_t i = 0; i < std::min(headers.size(), row.size()); ++i) {
    cells[headers[i]] = truncateImportText(trimmedImportView(row[i]));
  }
  return cells;
}

CsvSource detectCsvSource(const Headers& headers) {
  auto has = [&](std::string_view name) {
    return std::find(headers.begin(), headers.end(), name) != headers.end();
  };
  auto hasAll = [&](Names names) { return std::all_of(names.begin(), names.end(), has); };
  if (has("login_uri") || has("login_username") || has("login_password")) {
    return CsvSource::bitwarden;
  }
  if (hasAll({"group", "title", "username"})) return CsvSource::keepass;
  if (has("title") && (has("url") || has("website")) && (has("username") || has("login"))) {
    return CsvSource::onePassword;
  }
  if (hasAll({"name", "url", "username", "password", "note", "type"})) {
    return CsvSource::protonPass;
  }
  if (hasAll({"url", "username", "password", "name", "extra", "grouping"})) {
    return CsvSource::lastPass;
  }
  if (hasAll({"name", "url", "username", "password"})) return CsvSource::googlePasswords;
  return CsvSource::generic;
}

std::optional<size_t> findCsvColumn(const Headers& headers,
                                    const std::vector<std::string_view>& candidates) {
  for (std::string_view candidate : candidates) {
    auto it = std::find(headers.begin(), headers.end(), candidate);
    if (it != headers.end()) return static_cast<size_t>(it - headers.begin());
  }
  for (std::string_view candidate : candidates) {
    auto it = std::find_if(headers.begin(), headers.end(), [&](const std::string& header) {
      return header.find(candidate) != std::string::npos;
    });
    if (it != headers.end()) return static_cast<size_t>(it - headers.begin());
  }
  return std::nullopt;
}

std::vector<core::VaultEntry> mapBitwardenCsv(const Headers& headers,
                                              const std::vector<CsvRow>& rows, int64_t nowMs) {
  return mapRows(headers, rows, nowMs, {"login_username", "login_password"},
                 [](const RowCells& cells) -> std::optional<ImportedFields> {
                   if (cells.present("type") && !cells.isOneOf("type", {"login", "1"})) {
                     return std::nullopt;
                   }
                   auto title = cells.title({"name"});
                   if (!title) return std::nullopt;
                   std::optional<int64_t> changedAt;
                   if (auto text = cells.firstOf({"password_changed_at"})) {
                     if (auto time = platform::DateTime::parseIso8601(*text)) {
                       changedAt = time->millisSinceEpoch();
                     }
                   }
                   return ImportedFields{
                       .title = std::move(*title),
                       .username = cells.firstOf({"login_username"}),
                       .password = cells.password("login_password"),
                       .website = cells.firstOf({"login_uri"}),
                       .notes = cells.firstOf({"notes"}),
                       .category = cells.firstOf({"folder"}),
                       .favorite = isTrue(cells, "favorite"),
                       .otp = cells.firstOf({"login_totp"}),
                       .customFields = cells.firstOf({"fields"}),
                       .passwordChangedAt = changedAt,
                   };
                 });
}

std::vector<core::VaultEntry> mapKeepassCsv(const Headers& headers, const std::vector<CsvRow>& rows,
                                            int64_t nowMs) {
  return mapRows(headers, rows, nowMs, {"username", "login name", "password"},
                 [](const RowCells& cells) -> std::optional<ImportedFields> {
                   auto title = cells.title({"title", "account"});
                   if (!title) return std::nullopt;
                   return ImportedFields{
                       .title = std::move(*title),
                       .username = cells.firstOf({"username", "login name"}),
                       .password = cells.password("password"),
                       .website = cells.firstOf({"url", "web site"}),
                       .notes = cells.firstOf({"notes", "comments"}),
                       .category = lastGroupSegment(cells.firstOf({"group"}), true),
                       .otp = cells.firstOf({"totp", "otp"}),
                   };
                 });
}

std::vector<core::VaultEntry> mapOnePasswordCsv(const Headers& headers,
                                                const std::vector<CsvRow>& rows, int64_t nowMs) {
  return mapRows(headers, rows, nowMs, {"username", "login", "email", "password"},
                 [](const RowCells& cells) -> std::optional<ImportedFields> {
                   auto title = cells.title({"title", "name"});
                   if (!title) return std::nullopt;
                   return ImportedFields{
                       .title = std::move(*title),
                       .username = cells.firstOf({"username", "login", "email"}),
                       .password = cells.password("password"),
                       .email = cells.firstOf({"email"}),
                       .website = cells.firstOf({"url", "website", "urls"}),
                       .notes = cells.firstOf({"notes", "notizen", "comments"}),
                       .category = cells.firstOf({"type", "category"}),
                       .favorite = isTrue(cells, "favorite") || cells.isOneOf("favourite", {"1"}),
                       .otp = cells.firstOf({"otpauth", "otp", "one-time password"}),
                   };
                 });
}

std::vector<core::VaultEntry> mapGooglePasswordsCsv(const Headers& headers,
                                                    const std::vector<CsvRow>& rows,
                                                    int64_t nowMs) {
  return mapRows(headers, rows, nowMs, {"username", "password"},
                 [](const RowCells& cells) -> std::optional<ImportedFields> {
                   auto url = cells.firstOf({"url"});
                   auto title = cells.firstOf({"name"});
                   if (!title) title = stripWwwPrefix(url);
                   return ImportedFields{
                       .title = title.value_or(kFallbackTitle),
                       .username = cells.firstOf({"username"}),
                       .password = cells.password("password"),
                       .website = std::move(url),
                       .notes = cells.firstOf({"note", "notes"}),
                   };
                 });
}

std::vector<core::VaultEntry> mapLastPassCsv(const Headers& headers,
                                             const std::vector<CsvRow>& rows, int64_t nowMs) {
  return mapRows(headers, rows, nowMs, {"username", "password"},
                 [](const RowCells& cells) -> std::optional<ImportedFields> {
                   // Secure notes are exported as rows of this pseudo URL.
                   if (cells.isOneOf("url", {"http://sn"})) return std::nullopt;
                   auto title = cells.title({"name"});
                   if (!title) return std::nullopt;
                   return ImportedFields{
                       .title = std::move(*title),
                       .username = cells.firstOf({"username"}),
                       .password = cells.password("password"),
                       .website = cells.firstOf({"url"}),
                       .notes = cells.firstOf({"extra"}),
                       .category = lastGroupSegment(cells.firstOf({"grouping"}), false),
                       .favorite = isTrue(cells, "fav"),
                       .otp = cells.firstOf({"totp"}),
                   };
                 });
}

std::vector<core::VaultEntry> mapProtonPassCsv(const Headers& headers,
                                               const std::vector<CsvRow>& rows, int64_t nowMs) {
  return mapRows(headers, rows, nowMs, {"username", "password"},
                 [](const RowCells& cells) -> std::optional<ImportedFields> {
                   if (cells.firstOf({"type"}) && !cells.isOneOf("type", {"login"})) {
                     return std::nullopt;
                   }
                   auto title = cells.title({"name"});
                   if (!title) return std::nullopt;
                   return ImportedFields{
                       .title = std::move(*title),
                       .username = cells.firstOf({"username"}),
                       .password = cells.password("password"),
                       .email = cells.firstOf({"email"}),
                       .website = cells.firstOf({"url"}),
                       .notes = cells.firstOf({"note"}),
                       .otp = cells.firstOf({"totp"}),
                   };
                 });
}

std::vector<core::VaultEntry> mapGenericCsv(const Headers& headers, const std::vector<CsvRow>& rows,
                                            int64_t nowMs) {
  auto title =
      findCsvColumn(headers, {"title", "name", "titel", "bezeichnung", "entry", "account"});
  auto username =
      findCsvColumn(headers, {"username", "user", "login", "benutzername", "benutzer", "email"});
  auto password = findCsvColumn(headers, {"password", "passwort", "pass", "kennwort", "pw"});
  auto website = findCsvColumn(headers, {"url", "website", "webseite", "uri", "link", "site"});
  auto email = findCsvColumn(headers, {"email", "e-mail", "mail"});
  auto notes = findCsvColumn(
      headers, {"notes", "notizen", "bemerkung", "comments", "kommentar", "description"});
  auto category = findCsvColumn(
      headers, {"category", "kategorie", "group", "gruppe", "folder", "ordner", "type"});
  if (!title && !username && !password) {
    throw core::CsvImportException(
        "Spalten konnten nicht zugeordnet werden. Erwartete Spaltenköpfe: Title/Name, "
        "Username/User, Password/Passwort");
  }
  std::vector<core::VaultEntry> entries;
  for (const CsvRow& row : rows) {
    if (isBlankRow(row)) continue;
    auto reaches = [&](std::optional<size_t> column) { return column && *column < row.size(); };
    auto cell = [&](std::optional<size_t> column) -> std::optional<std::string> {
      if (!reaches(column)) return std::nullopt;
      return RowCells::nonEmpty(truncateImportText(trimmedImportView(row[*column])));
    };
    ImportedFields fields;
    if (reaches(title)) {
      fields.title = row[*title];
    } else if (reaches(username)) {
      fields.title = row[*username];
    } else {
      fields.title = kFallbackTitle;
    }
    if (fields.title.empty()) continue;
    fields.username = cell(username);
    if (reaches(password) && !trimmedImportView(row[*password]).empty()) {
      fields.password = truncateImportText(row[*password]);
    }
    fields.website = cell(website);
    fields.email = cell(email);
    fields.notes = cell(notes);
    fields.category = cell(category);
    entries.push_back(entryOf(std::move(fields), nowMs));
  }
  return entries;
}

std::vector<core::VaultEntry> importCsv(std::string_view text, std::optional<CsvSource> source,
                                        int64_t importTimeMs) {
  if (trimmedImportView(text).empty()) throw core::CsvImportException("CSV-Datei ist leer.");
  if (text.size() > kMaxCsvTextUnits && core::utf16Length(text) > kMaxCsvTextUnits) {
    throw core::CsvImportException("CSV-Datei zu groß (max. 5 MB).");
  }
  std::vector<CsvRow> rows = readCsv(text);
  struct WipeRows {
    std::vector<CsvRow>& rows;
    ~WipeRows() {
      for (CsvRow& row : rows) {
        for (std::string& cell : row) platform::wipeText(cell);
      }
    }
  } wipeRows{rows};
  if (rows.size() < 2) {
    throw core::CsvImportException(
        "CSV-Datei enthält keine Daten (mindestens Kopfzeile + 1 Eintrag erforderlich).");
  }
  Headers headers;
  for (const std::string& cell : rows.front()) headers.push_back(normalizeCsvHeader(cell));
  rows.erase(rows.begin());
  using Mapper =
      std::vector<core::VaultEntry> (*)(const Headers&, const std::vector<CsvRow>&, int64_t);
  // In the order of CsvSource.
  static constexpr Mapper kMappers[] = {mapBitwardenCsv,       mapKeepassCsv,  mapOnePasswordCsv,
                                        mapGooglePasswordsCsv, mapLastPassCsv, mapProtonPassCsv,
                                        mapGenericCsv};
  const CsvSource dialect = source.value_or(detectCsvSource(headers));
  return kMappers[static_cast<size_t>(dialect)](headers, rows, importTimeMs);
}

platform::Task<std::vector<core::VaultEntry>> importCsvFileInWorker(platform::SecretBytes bytes,
                                                                    CsvSource source) {
  const int64_t now = platform::currentTimeMs();
  platform::Task<std::vector<core::VaultEntry>> work =
      platform::runInWorker([bytes = std::move(bytes), source, now]() mutable {
        std::string text = decodeTextFile(bytes.textView());
        platform::WipeOnExit wipeText(text);
        bytes.wipe();
        return importCsv(text, source, now);
      });
  co_return co_await work;
}

}  // namespace brimlode::data_tools
