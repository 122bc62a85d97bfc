// One small export per product, in the column layout the product writes.
#include <gtest/gtest.h>

#include <string>

#include "core/records/exceptions.h"
#include "data_tools/csv_import.h"
#include "tests/data_tools/imported_entries.h"
#include "tests/support/python_script.h"

namespace brimlode::data_tools {
namespace {

using core::CustomField;
using core::TotpConfig;
using core::VaultEntry;
using testing::expectEntries;
using testing::imported;
using testing::kImportTimeMs;

// A constant import time instead of the clock keeps the resulting entries the same from run to
// run.
std::vector<VaultEntry> importAs(const std::string& text, CsvSource source) {
  return importCsv(text, source, kImportTimeMs);
}

// Returns the first row's cells in the normalized form that detectCsvSource() is given here. The
// text must hold at least one row, because front() on an empty vector is undefined.
std::vector<std::string> headersOf(const std::string& text) {
  const std::vector<CsvRow> rows = readCsv(text);
  std::vector<std::string> headers;
  for (const std::string& cell : rows.front()) headers.push_back(normalizeCsvHeader(cell));
  return headers;
}

// Of the six data rows, two become entries. The note, the card and the row of blanks are skipped,
// and so is the last login, which has a user name and password but an empty name. The fields
// column comes in both its forms: lines of "label: value", and a JSON array in which type 1 marks
// a hidden field.
const std::string kBitwarden =
    "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,"
    "login_totp\n"
    "Bank,1,login,Konto,\"Zeile 1\nZeile 2\",\"PIN: 1234\n: ohne Namen\nFarbe : blau\",0,"
    "https://bank.example,anna,\"  p@ss wort  \","
    "otpauth://totp/Bank:anna?secret=JBFHX9CSUMMI2IFV&digits=8&period=60&algorithm=sha256\n"
    ",,note,Notiz,nur Text,,0,,,,\n"
    ",,card,Karte,,,0,,,,\n"
    " , ,  , ,,,,,,,\n"
    ",true,1,Mail,,\"[{\"\"name\"\":\"\"Token\"\",\"\"value\"\":\"\"t1\"\",\"\"type\"\":1},"
    "{\"\"name\"\":\"\"Farbe\"\",\"\"value\"\":\"\"rot\"\",\"\"type\"\":0}]\",0,"
    "https://mail.example,bob,pw,jbsw y3dp ehpk 3pxp\n"
    ",,login,,,,0,https://leer.example,carl,pw,\n";

// "1" and "true" both mean favorite, and "login" and "1" both mean a login. The line ": ohne
// Namen" is dropped for lack of a label, and "Farbe " loses its trailing space, but the password
// keeps its outer spaces. The secret "jbsw y3dp ehpk 3pxp" loses its spaces and is upper-cased,
// and sha256 becomes SHA256.
TEST(CsvDialectsTest, Bitwarden) {
  EXPECT_EQ(detectCsvSource(headersOf(kBitwarden)), CsvSource::bitwarden);
  expectEntries(importAs(kBitwarden, CsvSource::bitwarden),
                {imported({.title = "Konto",
                           .username = "anna",
                           .password = "  p@ss wort  ",
                           .website = "https://bank.example",
                           .otp = TotpConfig{.secret = "JBFHX9CSUMMI2IFV",
                                             .algorithm = "SHA256",
                                             .digits = 8,
                                             .period = 60},
                           .notes = "Zeile 1\nZeile 2",
                           .customFields = {{.label = "PIN", .value = "1234"},
                                            {.label = "Farbe", .value = "blau"}},
                           .category = "Bank",
                           .favorite = true}),
                 imported({.title = "Mail",
                           .username = "bob",
                           .password = "pw",
                           .website = "https://mail.example",
                           .otp = TotpConfig{.secret = "JBFHX9CSUMMI2IFV"},
                           .customFields = {{.label = "Token", .value = "t1", .hidden = true},
                                            {.label = "Farbe", .value = "rot"}},
                           .favorite = true})});
}

// Without a type column the rows count as logins, and without a name column they get the title
// "Importiert", unlike a row whose name cell is present but empty. The timestamp
// 2020-01-02T03:04:05Z is 1577934245 s, stored in milliseconds. "gestern" is no date, yet its row
// is still imported.
TEST(CsvDialectsTest, BitwardenWithoutTypeOrNameColumns) {
  expectEntries(importAs("login_username,login_password,password_changed_at\n"
                         "anna,pw,2020-01-02T03:04:05Z\n"
                         "bob,pw2,gestern\n",
                         CsvSource::bitwarden),
                {imported({.title = "Importiert",
                           .username = "anna",
                           .password = "pw",
                           .passwordChangedAt = 1577934245000}),
                 imported({.title = "Importiert", .username = "bob", .password = "pw2"})});
}

// KeePassXC's own export, made from a database that keepassxc-cli builds from an XML file.
std::string keepassXcExport() {
  // The raw string's XML delimiter lets the document contain quotes and parentheses unescaped. Its
  // three entries cover one directly in the root group, one in a subgroup with characters that
  // need escaping, and one with an empty title.
  return testing::runDebianPython(BRIMLODE_SOURCE_DIR "/tests/data_tools/keepassxc_csv_export.py",
                                  R"XML(<?xml version="1.0" encoding="utf-8"?>
<KeePassFile><Meta><Generator>test</Generator></Meta><Root>
<Group><UUID>AAAAAAAAAAAAAAAAAAAAAQ==</UUID><Name>Root</Name>
<Entry><UUID>AAAAAAAAAAAAAAAAAAAAEQ==</UUID>
<String><Key>Title</Key><Value>Wurzel</Value></String>
<String><Key>UserName</Key><Value>root</Value></String>
<String><Key>Password</Key><Value>r</Value></String></Entry>
<Group><UUID>AAAAAAAAAAAAAAAAAAAAAg==</UUID><Name>Internet</Name>
<Entry><UUID>AAAAAAAAAAAAAAAAAAAAAw==</UUID>
<String><Key>Title</Key><Value>Forum</Value></String>
<String><Key>UserName</Key><Value>anna</Value></String>
<String><Key>Password</Key><Value> päss wörd &lt;&amp;&gt; </Value></String>
<String><Key>URL</Key><Value>https://forum.example</Value></String>
<String><Key>Notes</Key><Value>Zeile 1
Zeile 2, "zitiert"</Value></String>
<String><Key>otp</Key><Value>otpauth://totp/Forum:anna?secret=JBSWY3DPEHPK3PXP&amp;period=30&amp;digits=6</Value></String>
</Entry>
<Entry><UUID>AAAAAAAAAAAAAAAAAAAABA==</UUID>
<String><Key>Title</Key><Value></Value></String>
<String><Key>UserName</Key><Value>ohne Titel</Value></String></Entry>
</Group></Group></Root></KeePassFile>
)XML");
}

// An entry in the root group gets no category, and the one with an empty title is left out. The
// otpauth link's period=30 and digits=6 must equal the TotpConfig defaults, because the expected
// value sets the secret alone.
TEST(CsvDialectsTest, KeepassXcExport) {
  const std::string text = keepassXcExport();
  EXPECT_EQ(detectCsvSource(headersOf(text)), CsvSource::keepass);
  expectEntries(importAs(text, CsvSource::keepass),
                {imported({.title = "Wurzel", .username = "root", .password = "r"}),
                 imported({.title = "Forum",
                           .username = "anna",
                           .password = " päss wörd <&> ",
                           .website = "https://forum.example",
                           .otp = TotpConfig{.secret = "JBFHX9CSUMMI2IFV"},
                           .notes = "Zeile 1\nZeile 2, \"zitiert\"",
                           .category = "Internet"})});
}

// Each cell is quoted and lines end in CRLF. One cell has a CRLF inside its quotes, which must not
// end the record. The second row has credentials but an empty title.
const std::string kKeepass2 =
    "\"Account\",\"Login Name\",\"Password\",\"Web Site\",\"Comments\"\r\n"
    "\"Bank\",\"anna\",\"geheim\",\"https://bank.example\",\"Zeile 1\r\nZeile 2\"\r\n"
    "\"\",\"bob\",\"pw\",\"\",\"\"\r\n";

// These column names are not recognized as KeePass, so detection answers generic. Choosing keepass
// explicitly still maps Account, Login Name, Web Site and Comments. The line break inside the
// comment stays CRLF, and the row without a title is skipped.
TEST(CsvDialectsTest, Keepass2Export) {
  EXPECT_EQ(detectCsvSource(headersOf(kKeepass2)), CsvSource::generic);
  expectEntries(importAs(kKeepass2, CsvSource::keepass),
                {imported({.title = "Bank",
                           .username = "anna",
                           .password = "geheim",
                           .website = "https://bank.example",
                           .notes = "Zeile 1\r\nZeile 2"})});
}

// "Root/Internet/Foren" gives "Foren". "ROOT" alone gives no category, so the root name is matched
// regardless of case, and "Work/" gives none either, because the part after its last slash is
// empty.
TEST(CsvDialectsTest, KeepassGroupPathsGiveTheirLastPart) {
  expectEntries(importAs("Group,Title,Username,Password\n"
                         "Root/Internet/Foren,a,u,p\nROOT,b,u,p\nWork/,c,u,p\n",
                         CsvSource::keepass),
                {imported({.title = "a", .username = "u", .password = "p", .category = "Foren"}),
                 imported({.title = "b", .username = "u", .password = "p"}),
                 imported({.title = "c", .username = "u", .password = "p"})});
}

// The link mixes an unreadable period with a valid digits value, to show that one bad parameter
// spoils neither the other nor the secret.
const std::string kOnePassword =
    "Title,Url,Username,Password,OTPAuth,Favorite,Archived,Tags,Notes\n"
    "Bank,https://bank.example,anna,geheim,"
    "\"otpauth://totp/Bank?secret=JBFHX9CSUMMI2IFV&period=abc&digits=7\",true,false,,Notiz\n"
    "Mail,https://mail.example,bob,pw,,0,false,,\n";

// period=abc falls back to the default period while digits=7 is kept. A Favorite cell of "0" reads
// as not favorite, and an empty OTPAuth cell leaves the entry without a one-time code.
TEST(CsvDialectsTest, OnePassword) {
  EXPECT_EQ(detectCsvSource(headersOf(kOnePassword)), CsvSource::onePassword);
  expectEntries(importAs(kOnePassword, CsvSource::onePassword),
                {imported({.title = "Bank",
                           .username = "anna",
                           .password = "geheim",
                           .website = "https://bank.example",
                           .otp = TotpConfig{.secret = "JBFHX9CSUMMI2IFV", .digits = 7},
                           .notes = "Notiz",
                           .favorite = true}),
                 imported({.title = "Mail",
                           .username = "bob",
                           .password = "pw",
                           .website = "https://mail.example"})});
}

const std::string kChrome =
    "name,url,username,password,note\n"
    "Bank,https://bank.example/login,anna,geheim,Notiz\n"
    ",https://www.Forum.example:8443/a,bob,pw,\n"
    ",forum.example,carl,pw,\n";

TEST(CsvDialectsTest, GooglePasswords) {
  EXPECT_EQ(detectCsvSource(headersOf(kChrome)), CsvSource::googlePasswords);
  expectEntries(importAs(kChrome, CsvSource::googlePasswords),
                {imported({.title = "Bank",
                           .username = "anna",
                           .password = "geheim",
                           .website = "https://bank.example/login",
                           .notes = "Notiz"}),
                 imported({.title = "Forum.example",
                           .username = "bob",
                           .password = "pw",
                           .website = "https://www.Forum.example:8443/a"}),
                 imported({.title = "Importiert",
                           .username = "carl",
                           .password = "pw",
                           .website = "forum.example"})});
}

const std::string kLastPass =
    "url,username,password,totp,extra,name,grouping,fav\n"
    "https://bank.example,anna,geheim,JBFHX9CSUMMI2IFV,Notiz,Bank,Privat/Finanzen,1\n"
    "http://sn,,,,Geheime Notiz,Notiz,Privat,0\n"
    "https://mail.example,bob,pw,,,Mail,,0\n";

// The header also has the name, url, username and password of kChrome, so detection has to tell
// the two apart by other columns. The note row yields no entry, and "Privat/Finanzen" is cut to
// its last part, as with KeePass groups.
TEST(CsvDialectsTest, LastPass) {
  EXPECT_EQ(detectCsvSource(headersOf(kLastPass)), CsvSource::lastPass);
  expectEntries(importAs(kLastPass, CsvSource::lastPass),
                {imported({.title = "Bank",
                           .username = "anna",
                           .password = "geheim",
                           .website = "https://bank.example",
                           .otp = TotpConfig{.secret = "JBFHX9CSUMMI2IFV"},
                           .notes = "Notiz",
                           .category = "Finanzen",
                           .favorite = true}),
                 imported({.title = "Mail",
                           .username = "bob",
                           .password = "pw",
                           .website = "https://mail.example"})});
}

// The rows differ in their type cell: "login", "note" and empty.
const std::string kProton =
    "type,name,url,email,username,password,note,totp,createTime,modifyTime,vault\n"
    "login,Bank,https://bank.example,anna@example.org,anna,geheim,Notiz,,1700000000,1700000001,"
    "Privat\n"
    "note,Notiz,,,,,Text,,1700000000,1700000001,Privat\n"
    ",Mail,https://mail.example,,bob,pw,,otpauth://totp/x?secret=ABC,1,2,Privat\n";

// The header contains all five columns of kChrome, so a check for those alone would take this
// export for Google's. An empty type counts as a login, while the note is skipped. Email and user
// name go to separate fields, and the vault name does not become the category.
TEST(CsvDialectsTest, ProtonPass) {
  EXPECT_EQ(detectCsvSource(headersOf(kProton)), CsvSource::protonPass);
  expectEntries(importAs(kProton, CsvSource::protonPass),
                {imported({.title = "Bank",
                           .username = "anna",
                           .password = "geheim",
                           .email = "anna@example.org",
                           .website = "https://bank.example",
                           .notes = "Notiz"}),
                 imported({.title = "Mail",
                           .username = "bob",
                           .password = "pw",
                           .website = "https://mail.example",
                           .otp = TotpConfig{.secret = "ABC"}})});
}

// The sample header has name and url but German words for user name and password, so none of these
// formats finds its credential columns. The message lists the columns the chosen format looks for,
// which differ from case to case.
TEST(CsvDialectsTest, AnExportOfAnotherProductIsRefusedByItsHeader) {
  struct Case {
    CsvSource source;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {CsvSource::bitwarden, "login_username, login_password"},
      {CsvSource::keepass, "username, login name, password"},
      {CsvSource::onePassword, "username, login, email, password"},
      {CsvSource::googlePasswords, "username, password"},
  };
  for (const Case& c : cases) {
    // A try block instead of EXPECT_THROW, because the message is compared too. ADD_FAILURE() is
    // reached if the import wrongly succeeds, and it names the case by its expected columns.
    try {
      importAs("name,url,benutzer,kennwort\na,b,c,d\n", c.source);
      ADD_FAILURE() << c.expected;
    } catch (const core::CsvImportException& error) {
      EXPECT_EQ(
          error.message(),
          std::string("Spaltenköpfe passen nicht zum gewählten Format. Erwartet: ") + c.expected);
    }
  }
  // A valid export of another product is refused as well: kChrome has username and password, but
  // not the login_username and login_password that the Bitwarden format expects.
  EXPECT_THROW(importAs(kChrome, CsvSource::bitwarden), core::CsvImportException);
}

}  // namespace
}  // namespace brimlode::data_tools
