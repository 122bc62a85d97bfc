/*
 * Tests the CSV export piece by piece, from a single quoted cell to the otpauth address and the
 * whole file, and then reads the result back through the importer. One pair of entries feeds the
 * byte comparison, the row without seeds, the TOTP count and the round trip, so a change to it
 * moves the checked-in file and several expectations together.
 */
#include "data_tools/csv_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_tools/csv_import.h"
#include "data_tools/csv_writer.h"
#include "tests/data_tools/imported_entries.h"
#include "tests/support/file_text.h"

namespace brimlode::data_tools {
namespace {

using core::CustomField;
using core::TotpConfig;
using core::VaultEntry;

// Every cell kind the export writes: quoting of comma, quote and line break, the e-mail in place
// of an empty user name, a hidden field, two fields in one cell, a TOTP seed, the time of the
// password change, and cells that a spreadsheet would take for formulas.
std::vector<VaultEntry> fixtureEntries() {
  std::vector<VaultEntry> entries(2);
  entries[0].title = "Mail, privat";
  entries[0].username = "";
  entries[0].email = "max@example.de";
  // The inner quote forces quoting and the outer spaces must survive, so the cell is written as "
  // pa""ss wort  ".
  entries[0].password = "  pa\"ss wort  ";
  entries[0].website = "https://mail.example.de";
  entries[0].notes = "Zeile 1, mit Komma\n\"Zitat\" am Ende";
  entries[0].customFields = {{.label = "PIN", .value = "1234", .hidden = true},
                             {.label = "Kundennummer", .value = "K-42"}};
  entries[0].category = "Privat";
  entries[0].favorite = true;
  entries[0].otp =
      TotpConfig{.secret = "JBFHX9CSUMMI2IFV", .algorithm = "SHA256", .digits = 8, .period = 60};
  // Milliseconds since 1970 in UTC: 1714558830 seconds are 2024-05-01 10:20:30, the time that ends
  // the row checked further down.
  entries[0].passwordChangedAt = 1714558830000;
  entries[1].title = "=SUMME(A1)";
  entries[1].username = "anna";
  entries[1].password = "+49-geheim";
  return entries;
}

TEST(CsvExportTest, FixtureVaultGivesTheCheckedInFileByteForByte) {
  const std::string expected =
      testing::readFileText(BRIMLODE_SOURCE_DIR "/tests/data_tools/fixtures/csv_export.csv");
  // An empty expectation ends the test here, so the comparison below runs against real content.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(buildCsvExport(fixtureEntries(), true), expected);
}

TEST(CsvExportTest, WithoutSeedsTheTotpColumnIsEmptyAndNoEntriesGiveTheHeaderAlone) {
  const std::vector<VaultEntry> entries = fixtureEntries();
  EXPECT_EQ(buildCsvExport(entries, false).find("otpauth"), std::string::npos);
  // The row ends in password, empty TOTP cell and time. The two commas side by side hold the
  // column open, so that the time does not slide into the place of the seed.
  EXPECT_TRUE(csvExportRow(entries[0], false)
                  .ends_with(",\"  pa\"\"ss wort  \",,2024-05-01T10:20:30.000Z"));
  // With no rows to follow, the header has no line break after it.
  EXPECT_EQ(buildCsvExport({}, true),
            "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
            "login_password,login_totp,password_changed_at");
}

// Semicolon, tab, outer spaces and a leading = or @ cause no quoting. A lone carriage return does,
// just as a line feed does.
TEST(CsvExportTest, CellsAreQuotedOnlyForCommaQuoteAndLineBreaks) {
  const struct {
    const char* cell;
    const char* written;
  } cases[] = {
      {"einfach", "einfach"}, {"", ""},
      {"a,b", "\"a,b\""},     {"sagt \"hallo\"", "\"sagt \"\"hallo\"\"\""},
      {"a\rb", "\"a\rb\""},   {"a\nb", "\"a\nb\""},
      {"=1+2", "=1+2"},       {"@jemand", "@jemand"},
      {" Rand ", " Rand "},   {"Grüße;Tab\t", "Grüße;Tab\t"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(csvRecord({c.cell}), c.written) << c.cell;
  }
  // An empty cell in the middle shows as two commas in a row and gets no quotes.
  EXPECT_EQ(csvRecord({"a", "", "b,c"}), "a,,\"b,c\"");
}

TEST(CsvExportTest, FieldsAreOneLinePerFieldWithHiddenValuesMasked) {
  EXPECT_EQ(formatCustomFieldsForCsv({}), "");
  // The two characters of the value become three asterisks. The round trip below relies on this
  // exact text.
  EXPECT_EQ(formatCustomFieldsForCsv({{.label = "Token", .value = "t1", .hidden = true}}),
            "Token: ***");
  // A break stands between the lines and not after the last one, and an empty value still keeps
  // its colon and space.
  EXPECT_EQ(formatCustomFieldsForCsv({{.label = "A", .value = "1"}, {.label = "B", .value = ""}}),
            "A: 1\nB: ");
}

TEST(CsvExportTest, CountsEntriesWithTotp) {
  std::vector<VaultEntry> entries = fixtureEntries();
  EXPECT_EQ(countEntriesWithTotp(entries), 1);
  entries[1].otp = TotpConfig{.secret = "X"};
  EXPECT_EQ(countEntriesWithTotp(entries), 2);
  EXPECT_EQ(countEntriesWithTotp({}), 0);
}

// Label and query are encoded differently: a space is %20 in the label but + in the query. An
// empty algorithm and a zero for digits or period drop their parameter, and an empty title becomes
// Brimlode. A configuration with just a secret still writes SHA1, 6 and 30, since these are its
// defaults.
TEST(CsvExportTest, OtpauthUriEncodesLabelAndQuery) {
  const struct {
    std::string title;
    TotpConfig otp;
    std::string uri;
  } cases[] = {
      {"Mein Konto",
       {.secret = "JBSW Y3DP", .algorithm = "SHA1", .digits = 6, .period = 30},
       "otpauth://totp/Mein%20Konto?secret=JBSW+Y3DP&algorithm=SHA1&digits=6&period=30"},
      {"X",
       {.secret = "S", .algorithm = "", .digits = 0, .period = 30},
       "otpauth://totp/X?secret=S&period=30"},
      {"X",
       {.secret = "S", .algorithm = "", .digits = 0, .period = 0},
       "otpauth://totp/X?secret=S"},
      {"", {.secret = "S"}, "otpauth://totp/Brimlode?secret=S&algorithm=SHA1&digits=6&period=30"},
      {"Bank & Co/Ä",
       {.secret = "S", .algorithm = "", .digits = 0, .period = 0},
       "otpauth://totp/Bank%20%26%20Co%2F%C3%84?secret=S"},
      {"a-_.!~*'()b?#",
       {.secret = "a&b=c/~-._", .algorithm = "SHA 1", .digits = 0, .period = 0},
       "otpauth://totp/a-_.!~*'()b%3F%23?secret=a%26b%3Dc%2F~-._&algorithm=SHA+1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(otpauthUriForExport(c.title, c.otp), c.uri) << c.title;
  }
}

TEST(CsvExportTest, ReadsBackThroughTheBitwardenImport) {
  std::vector<VaultEntry> exported = fixtureEntries();
  // Minimal has neither user name nor e-mail, so its empty login cell must come back as no value
  // and not as an empty text.
  exported.push_back({.title = "Minimal"});
  exported.back().otp = TotpConfig{.secret = "GEZDGNBV", .algorithm = "SHA1"};
  const std::vector<VaultEntry> back =
      importCsv(buildCsvExport(exported, true), CsvSource::bitwarden, testing::kImportTimeMs);
  ASSERT_EQ(back.size(), exported.size());
  // Entries are paired by position, so the import has to keep the order of the rows.
  for (size_t i = 0; i < exported.size(); ++i) {
    const VaultEntry& was = exported[i];
    const VaultEntry& is = back[i];
    SCOPED_TRACE(was.title);
    EXPECT_EQ(is.title, was.title);
    const std::optional<std::string> login =
        was.username && !was.username->empty() ? was.username : was.email;
    EXPECT_EQ(is.username, login);
    EXPECT_EQ(is.password, was.password);
    EXPECT_EQ(is.website, was.website);
    EXPECT_EQ(is.notes, was.notes);
    EXPECT_EQ(is.category, was.category);
    EXPECT_EQ(is.favorite, was.favorite);
    EXPECT_EQ(is.otp, was.otp);
    EXPECT_EQ(is.passwordChangedAt, was.passwordChangedAt);
    // A masked value cannot be recovered from the file, so hidden fields are left out on both
    // sides: by their flag in the source, by the mask text in the result. Of the first entry,
    // Kundennummer remains to compare.
    std::vector<CustomField> visible;
    for (const CustomField& field : was.customFields) {
      if (!field.hidden) visible.push_back(field);
    }
    std::vector<CustomField> visibleBack;
    for (const CustomField& field : is.customFields) {
      if (field.value != "***") visibleBack.push_back(field);
    }
    EXPECT_EQ(visibleBack, visible);
  }
}

}  // namespace
}  // namespace brimlode::data_tools
