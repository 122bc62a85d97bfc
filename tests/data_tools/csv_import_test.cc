/*
 * Tests the CSV import along the way a file takes: decoding, size limit, choice of the source from
 * the header, mapping of rows to entries, and the parsers for TOTP, web address and custom field
 * cells. The text import is called directly with a fixed import time. Two tests hand raw bytes to
 * the worker task instead and run it to its end on the main loop.
 */
#include "data_tools/csv_import.h"

#include <gtest/gtest.h>

#include <string>

#include "core/records/exceptions.h"
#include "data_tools/csv_import_fields.h"
#include "data_tools/import_text.h"
#include "tests/data_tools/imported_entries.h"
#include "tests/support/main_loop.h"
#include "vault_ui/totp.h"

namespace brimlode::data_tools {
namespace {

using core::TotpConfig;
using core::VaultEntry;
using testing::expectEntries;
using testing::imported;
using testing::kImportTimeMs;

// The count is of repetitions and not of bytes: three times "ä" is three characters in six bytes.
std::string repeat(std::string_view text, size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Turns a refusal into its message, so that the cases can be compared as text. An import that goes
// through gives "(kein Fehler)", which no case expects. An exception of an unrelated type is not
// caught here and fails the test.
std::string csvImportError(const std::string& text, std::optional<CsvSource> source) {
  try {
    importCsv(text, source, kImportTimeMs);
  } catch (const core::CsvImportException& error) {
    return error.message();
  }
  return "(kein Fehler)";
}

TEST(CsvImportTest, TextsThatHoldNoImportGiveTheirError) {
  // A text of exactly the limit: the header and one row of "ä", one UTF-16 unit each but two
  // bytes, so that the limit is seen to count units.
  const std::string header = "name,password\nx,";
  // The header and the start of the row are 16 ASCII characters, where bytes and units agree.
  // Subtracting the byte size therefore leaves exactly the units that are still free for the
  // password cell.
  const std::string atLimit = header + repeat("ä", kMaxCsvTextUnits - header.size());
  struct Case {
    const char* what;
    std::string text;
    std::optional<CsvSource> source;
    const char* error;
  };
  // The Chrome text is complete in itself and fails because Bitwarden was chosen: a given source
  // is not replaced by a detected one. Without a source, foo and bar match no known column, and
  // the error names the generic ones.
  const std::vector<Case> cases = {
      {"blank", " \r\n \t\n ", CsvSource::bitwarden, "CSV-Datei ist leer."},
      {"header only", "name,url,username,password,note\r\n", CsvSource::googlePasswords,
       "CSV-Datei enthält keine Daten (mindestens Kopfzeile + 1 Eintrag erforderlich)."},
      {"one unit over the limit", atLimit + "ä", CsvSource::googlePasswords,
       "CSV-Datei zu groß (max. 5 MB)."},
      {"Chrome as Bitwarden", "name,url,username,password,note\nBank,u,a,p,\n",
       CsvSource::bitwarden,
       "Spaltenköpfe passen nicht zum gewählten Format. Erwartet: login_username, "
       "login_password"},
      {"no generic columns", "foo,bar\n1,2\n", std::nullopt,
       "Spalten konnten nicht zugeordnet werden. Erwartete Spaltenköpfe: Title/Name, "
       "Username/User, Password/Passwort"},
  };
  for (const Case& c : cases) EXPECT_EQ(csvImportError(c.text, c.source), c.error) << c.what;

  // The same text without the extra unit is accepted, so the limit itself still belongs to the
  // permitted range. Its password cell is then cut to the smaller limit for one cell.
  std::vector<VaultEntry> entries = importCsv(atLimit, CsvSource::googlePasswords, kImportTimeMs);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].password, repeat("ä", kMaxImportCellUnits) + "… [gekürzt]");
  // A quote left open is reported with the reader's own exception and not with one of the messages
  // above.
  EXPECT_THROW(importCsv("name,password\n\"offen,x\n", CsvSource::googlePasswords, kImportTimeMs),
               core::CsvReadException);
}

TEST(CsvImportTest, APngIsRefusedAsNoExportOfTheChosenProduct) {
  // The length is given because the text holds zero bytes: without it the string would end after
  // the eight bytes of the signature. The literal is split after \x9c and \xae because the next
  // characters, c and B, are hex digits and would be read as part of the escape.
  const std::string png(
      "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\r"
      "IDATx\x9c"
      "c\xf8\x0f\0\x01\x01\x01\0\x18\xdd\x8d\xb0\0\0\0\0IEND\xae"
      "B`\x82",
      67);
  platform::Task<std::vector<VaultEntry>> task =
      importCsvFileInWorker(platform::SecretBytes::fromText(png), CsvSource::bitwarden);
  try {
    // The call that makes the task stands outside the try block, so the refusal has to come out
    // while the task runs.
    testing::runUntilComplete(std::move(task));
    FAIL();
  } catch (const core::CsvImportException& error) {
    // Binary content gets no message of its own. It is turned down like a table with foreign
    // columns.
    EXPECT_EQ(error.message(),
              "Spaltenköpfe passen nicht zum gewählten Format. Erwartet: login_username, "
              "login_password");
  }
}

TEST(CsvImportTest, TheWorkerDecodesTheFileBeforeItIsMapped) {
  // UTF-16 LE with its mark, as some Windows programs write CSV.
  std::string bytes = "\xFF\xFE";
  // Each character is one byte here, and the zero byte after it completes a little-endian unit: FC
  // 00 is ü. The title must then arrive as UTF-8.
  for (char c : std::string("name,url,username,password,note\r\nM\xFCller,,anna,pw,\r\n")) {
    bytes += c;
    bytes += '\0';
  }
  std::vector<VaultEntry> entries = testing::runUntilComplete(
      importCsvFileInWorker(platform::SecretBytes::fromText(bytes), CsvSource::googlePasswords));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].title, "Müller");
}

TEST(CsvImportTest, LongTextsAreCutBetweenCodePoints) {
  // 60,000 units are over the limit for a cell, and the mark is added on top of the units kept. A
  // text of exactly the limit, checked next, gets no mark.
  EXPECT_EQ(truncateImportText(repeat("ä", 60'000)),
            repeat("ä", kMaxImportCellUnits) + "… [gekürzt]");
  EXPECT_EQ(truncateImportText(repeat("ä", kMaxImportCellUnits)), repeat("ä", kMaxImportCellUnits));
  // The emoji takes units 50,000 and 50,001: it goes whole, never half.
  const std::string emoji = "\xF0\x9F\x98\x80";
  EXPECT_EQ(truncateImportText(repeat("a", kMaxImportCellUnits - 1) + emoji + "b"),
            repeat("a", kMaxImportCellUnits - 1) + "… [gekürzt]");
  // With one letter fewer the emoji takes units 49,999 and 50,000. It fits whole, and just the b
  // is dropped.
  EXPECT_EQ(truncateImportText(repeat("a", kMaxImportCellUnits - 2) + emoji + "b"),
            repeat("a", kMaxImportCellUnits - 2) + emoji + "… [gekürzt]");
}

TEST(CsvImportTest, DetectionFollowsTheHeaderNames) {
  struct Case {
    std::vector<std::string> headers;
    CsvSource source;
  };
  // Columns typical of one product win over the common ones: name, url, username and password
  // alone mean googlePasswords, but login_uri beside them means bitwarden, and note with type
  // means protonPass. Names that match no product give generic.
  const std::vector<Case> cases = {
      {{"login_password"}, CsvSource::bitwarden},
      {{"name", "url", "username", "password", "login_uri"}, CsvSource::bitwarden},
      {{"group", "title", "username"}, CsvSource::keepass},
      {{"title", "website", "login"}, CsvSource::onePassword},
      {{"name", "url", "username", "password", "note", "type"}, CsvSource::protonPass},
      {{"url", "username", "password", "name", "extra", "grouping"}, CsvSource::lastPass},
      {{"name", "url", "username", "password"}, CsvSource::googlePasswords},
      {{"titel", "passwort"}, CsvSource::generic},
  };
  for (const Case& c : cases) EXPECT_EQ(detectCsvSource(c.headers), c.source) << c.headers[0];
  EXPECT_EQ(normalizeCsvHeader("  Login_URI \t"), "login_uri");
  // A conversion limited to ASCII would leave the Ü as it is.
  EXPECT_EQ(normalizeCsvHeader("ÜBERSCHRIFT"), "überschrift");
}

TEST(CsvImportTest, RowMapsKeepTheLaterOfTwoColumnsAndOnlyWhatBothHave) {
  // The second name column replaces " a " with c. There is no cell for extra, so it gets no key
  // rather than an empty value.
  EXPECT_EQ(csvRowToMap({"name", "url", "name", "extra"}, {" a ", "b", "c"}),
            (std::map<std::string, std::string>{{"name", "c"}, {"url", "b"}}));
  // A cell beyond the last header has no name to be stored under and is dropped.
  EXPECT_EQ(csvRowToMap({"name"}, {"a", "b"}), (std::map<std::string, std::string>{{"name", "a"}}));
}

TEST(CsvImportTest, GenericColumnsAreFoundByExactNamesBeforeParts) {
  const std::vector<std::string> headers = {"titel", "e-mail-adresse", "benutzername", "passwort"};
  // The header benutzername equals a wanted name, which gives column 2. In the next call no header
  // is equal, but e-mail-adresse contains e-mail, which gives column 1.
  EXPECT_EQ(findCsvColumn(headers, {"username", "user", "login", "benutzername", "email"}), 2u);
  EXPECT_EQ(findCsvColumn(headers, {"email", "e-mail", "mail"}), 1u);
  EXPECT_EQ(findCsvColumn(headers, {"notes"}), std::nullopt);

  // Title and password keep their outer spaces, while user name and e-mail lose theirs. The second
  // row has a login but no title and gives no entry. The row Kurz has a single cell, and its
  // absent cells leave the other fields unset.
  expectEntries(importCsv("Titel,E-Mail-Adresse,Benutzername,Passwort,Gruppe\n"
                          " Bank ,anna@example.org , anna , pw ,Finanzen\n"
                          ",x@example.org,bob,pw,\n"
                          "Kurz\n",
                          std::nullopt, kImportTimeMs),
                {imported({.title = " Bank ",
                           .username = "anna",
                           .password = " pw ",
                           .email = "anna@example.org",
                           .category = "Finanzen"}),
                 imported({.title = "Kurz"})});
  // Without a title column the user name, unchanged, is the title.
  expectEntries(importCsv("user,pw\n bob ,x\n", std::nullopt, kImportTimeMs),
                {imported({.title = " bob ", .username = "bob", .password = "x"})});
}

TEST(CsvImportTest, OtpCellsBecomeTotpConfigurations) {
  struct Case {
    const char* cell;
    std::optional<TotpConfig> config;
  };
  // In an address the algorithm is put in upper case, a missing secret gives an empty one, + and
  // %20 both become a space, and digits=x falls back to the default. A cell that is no address is
  // taken as the secret itself, without its white space and in upper case. An address that cannot
  // be parsed gives no configuration.
  const std::vector<Case> cases = {
      {"otpauth://totp/A?secret=JBSW&algorithm=sha512&digits=8&period=45",
       TotpConfig{.secret = "JBSW", .algorithm = "SHA512", .digits = 8, .period = 45}},
      {"otpauth://totp/A?issuer=x", TotpConfig{.secret = ""}},
      {"otpauth://totp/A?secret=a+b%20c&digits=x", TotpConfig{.secret = "a b c"}},
      {"  jbsw y3dp\tehpk  ", TotpConfig{.secret = "JBSWY3DPEHPK"}},
      {"otpauth://[kaputt", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(buildOtpauthFromCsv(c.cell), c.config) << c.cell;
}

TEST(CsvImportTest, ImportedCodeSettingsThatMakeNoCodeNeverCrashTheCodeDisplay) {
  // TOTP divides the time by the period, so 0 would be a division by zero. The import still
  // returns a configuration for these cells, which leaves it to the display to answer with the
  // placeholder.
  for (const char* cell : {"otpauth://totp/A?secret=JBFHX9CSUMMI2IFV&period=0",
                           "otpauth://totp/A?secret=JBFHX9CSUMMI2IFV&period=-30",
                           "otpauth://totp/A?secret=JBFHX9CSUMMI2IFV&digits=25"}) {
    std::optional<TotpConfig> config = buildOtpauthFromCsv(cell);
    ASSERT_TRUE(config.has_value()) << cell;
    EXPECT_EQ(vault_ui::currentTotpCodeOrPlaceholder(*config), "------") << cell;
  }
}

TEST(CsvImportTest, HostsLoseALeadingWww) {
  EXPECT_EQ(stripWwwPrefix("https://www.example.org/login"), "example.org");
  EXPECT_EQ(stripWwwPrefix("https://accounts.example.org"), "accounts.example.org");
  for (std::optional<std::string_view> url :
       {std::optional<std::string_view>(), std::optional<std::string_view>("  "),
        std::optional<std::string_view>("example.org"),
        std::optional<std::string_view>("https://www."),
        std::optional<std::string_view>("mailto:anna@example.org")}) {
    EXPECT_EQ(stripWwwPrefix(url), std::nullopt) << url.value_or("(none)");
  }
}

TEST(CsvImportTest, CustomFieldCellsAreJsonListsOrLines) {
  using Fields = std::vector<core::CustomField>;
  // A number becomes its text, and missing keys leave label and value empty, so {} still counts as
  // a field.
  EXPECT_EQ(parseCsvCustomFields(R"([{"name":"A","value":"1","type":"hidden"},{"value":2},{}])"),
            (Fields{{.label = "A", .value = "1", .hidden = true}, {.value = "2"}, {}}));
  EXPECT_EQ(
      parseCsvCustomFields("PIN: 1234\n\n:x\nkein Doppelpunkt\n URL : https://a.b:8080 "),
      (Fields{{.label = "PIN", .value = "1234"}, {.label = "URL", .value = "https://a.b:8080"}}));
  // A list with an item that is no object is read as lines.
  EXPECT_EQ(parseCsvCustomFields(R"(["a: b"])"), (Fields{{.label = "[\"a", .value = "b\"]"}}));
}

}  // namespace
}  // namespace brimlode::data_tools
