/*
 * Takes KDBX files through the import as the program runs it: the bytes are opened to vault
 * entries, which are then appended to the vault of a VaultService. Tests that fail or cancel on
 * the way compare the text of the vault file before and after, so a partial write would show. The
 * later tests need no vault and no file: they build entries from key and value pairs and check the
 * mapping to titles, TOTP settings and custom fields directly. Tasks are driven from the test's
 * own thread, by runUntilComplete or by iterating the main context.
 */
#include "data_tools/kdbx_import.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records/exceptions.h"
#include "data_tools/import_file.h"
#include "data_tools/imported_entries.h"
#include "data_tools/kdbx/kdbx_header.h"
#include "data_tools/kdbx/kdbx_key.h"
#include "platform/clock.h"
#include "tests/core/support/task_failure.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/data_tools/imported_entries.h"
#include "tests/data_tools/kdbx_fixture.h"

namespace brimlode::data_tools {
namespace {

using core::CustomField;
using core::FieldType;
using core::TotpConfig;
using core::VaultEntry;
using kdbx::Bytes;
using kdbx::fixture;
using testing::runUntilComplete;

constexpr int64_t kCreated = 1'577'934'245'000;   // 2020-01-02T03:04:05Z
constexpr int64_t kModified = 1'614'834'367'000;  // 2021-03-04T05:06:07Z

// Takes the bytes by const reference, because fixture() keeps one cached copy per kind that later
// tests read again.
platform::SecretBytes secretCopy(const Bytes& bytes) { return platform::SecretBytes(bytes); }

// An ordinary function and no coroutine: the copies of file and password are made before it
// returns, so the task does not refer to the caller's arguments.
platform::Task<std::vector<VaultEntry>> open(const Bytes& file, const std::string& password,
                                             KdbxCancelFlag cancel = nullptr) {
  // Callers that never cancel pass nothing and get a fresh flag that stays false. The cancel test
  // passes its own, so that it can set it while the task runs.
  if (!cancel) cancel = std::make_shared<std::atomic<bool>>(false);
  return openKdbxFile(secretCopy(file), platform::SecretBytes::fromText(password),
                      std::move(cancel));
}

// The import flow up to the vault: the file's entries, then their append.
platform::Task<void> importInto(core::VaultService& service,
                                platform::Task<std::vector<VaultEntry>> opening) {
  // A failed opening throws here, before addImportedEntries is reached. That is why a wrong
  // password or a cancelled transform leaves the vault as it was.
  std::vector<VaultEntry> entries = co_await opening;
  platform::Task<int64_t> adding = addImportedEntries(service, std::move(entries));
  (void)co_await adding;
}

// Adds all strings with the same third argument, so where the mapping test sees one custom field
// hidden and another not, the difference comes from key and value.
kdbx::KdbxEntry kdbxEntry(std::vector<std::pair<std::string, std::string>> strings) {
  kdbx::KdbxEntry entry;
  for (auto& [key, value] : strings) entry.strings.emplace_back(key, value, false);
  return entry;
}

// Starts each test with a newly created vault without entries, which makes activeVaultPath()
// usable and lets the tests count what the import added.
class KdbxImportTest : public testing::VaultManagementTest {
 protected:
  void SetUp() override { createFirstVault(); }
  // Reads the entries back from the vault file and not from service_, so entries that were added
  // in memory but never saved fail the comparison.
  core::VaultData reopened() {
    return testing::openVaultFileWith(*service_->activeVaultPath(), testing::kFirstPassword);
  }
};

TEST_F(KdbxImportTest, AFileFromAnotherProgramLandsInTheVaultAsMapped) {
  const int64_t now = platform::currentTimeMs();
  const std::vector<VaultEntry> entries =
      runUntilComplete(open(fixture("keepassxc-import-mapping"), "geheim"));
  EXPECT_EQ(runUntilComplete(addImportedEntries(*service_, entries)), 5);

  // Root group first, then Internet, then Mail; no notes-only entry, nothing from the bin.
  auto expected = [&](VaultEntry entry) {
    // The file's modification time does not become modifiedAt: that is the instant of the import,
    // and the file's value is kept in importedOriginalModifiedAt. The creation time is taken over
    // unchanged.
    entry.createdAt = kCreated;
    entry.modifiedAt = now;
    entry.importedOriginalModifiedAt = kModified;
    return entry;
  };
  // The category joins the group names from the root down with " / ", so an entry in Mail below
  // Internet gets "Root / Internet / Mail". The order of the list counts too: a group's own
  // entries come before those of its subgroups.
  testing::expectEntries(
      reopened().entries,
      {
          expected({.title = "https://nur-url.example",
                    .password = "u1",
                    .website = "https://nur-url.example",
                    .category = "Root"}),
          expected({.title = "Kein Titel",
                    .password = "p1",
                    .otp = TotpConfig{.secret = "GEZDGNBV", .digits = 8, .period = 60},
                    .category = "Root"}),
          expected({.title = "Forum",
                    .username = "anna",
                    .password = "päss wörd <&>",
                    .website = "https://forum.example",
                    .otp = TotpConfig{.secret = "JBFHX9CSUMMI2IFV"},
                    .notes = "Zeile 1\nZeile 2",
                    // In the order the file holds them (that writer sorts them).
                    .customFields = {CustomField{.label = "Farbe",
                                                 .value = "blau",
                                                 .hidden = false,
                                                 .type = FieldType::text},
                                     CustomField{.label = "PIN-Code",
                                                 .value = "1234",
                                                 .hidden = true,
                                                 .type = FieldType::password}},
                    .category = "Root / Internet"}),
          expected({.title = "Mail",
                    .username = "bob",
                    .password = "neu",
                    .category = "Root / Internet / Mail"}),
          expected(
              {.title = "Nach der Historie",
               .password = "danach",
               .customFields = {CustomField{
                   .label = "Geheimnis", .value = "s3", .hidden = false, .type = FieldType::text}},
               .category = "Root / Internet / Mail"}),
      });
}

TEST_F(KdbxImportTest, FilesOfEveryWriterGiveTheSameEntriesWithoutTheRecycleBin) {
  // Per the table in kdbx_reader_test.cc these kinds cover format 3.1 with AES-KDF, 4.0 with
  // Argon2d, and 4.0 with ChaCha20 and Argon2id.
  for (const char* kind : {"keepassxc-import", "pykeepass", "pykeepass-chacha20-argon2id"}) {
    SCOPED_TRACE(kind);
    std::vector<std::string> lines;
    for (const VaultEntry& entry : runUntilComplete(open(fixture(kind), "geheim"))) {
      // An entry without a category shows up as "-" in the comparison instead of ending the test
      // with an exception.
      lines.push_back(entry.category.value_or("-") + ": " + entry.title);
    }
    // The reader still delivers a fourth entry, "Gelöscht" in the group Papierkorb. It is left out
    // on the way from the database to the vault entries, not by the reader.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Root / Internet: Forum", "Root / Internet / Mail: Mail",
                                        "Root / Internet / Mail: Nach der Historie"}));
  }
}

TEST_F(KdbxImportTest, FilesThatDoNotOpenGiveTheirTextsAndAddNothing) {
  const Bytes& v4 = fixture("pykeepass");
  // Cut in the middle and opened with the right password, so the expected text is the one for an
  // incomplete file and not the one for a wrong password.
  const Bytes half(v4.begin(), v4.begin() + static_cast<ptrdiff_t>(v4.size() / 2));
  // One byte over the limit. The excess vanishes in the single decimal of the message, which
  // therefore reads 50.0 MB. The zeros are no KDBX header either, so the expected text also shows
  // that the size error takes precedence.
  const Bytes tooLarge(kMaxImportFileBytes + 1, 0);
  struct Case {
    // A reference spares another copy of the largest file. The buffers are locals declared before
    // the cases, or live in the static fixture cache, so they outlive the list.
    const Bytes& file;
    const char* password;
    const char* failure;
  };
  const Bytes empty;
  const std::vector<Case> cases = {
      {v4, "falsch", "KdbxImportException: Falsches Master-Passwort. Bitte erneut versuchen."},
      {half, "geheim", "KdbxImportException: KDBX-Datei beschädigt: Datei ist unvollständig."},
      {empty, "geheim", "KdbxImportException: KDBX-Datei ist leer."},
      {tooLarge, "geheim",
       "KdbxImportException: KDBX-Datei zu groß (50.0 MB). Maximal 50 MB erlaubt."},
  };
  const std::string fileBefore = testing::readFileText(*service_->activeVaultPath());
  for (const Case& c : cases) {
    EXPECT_EQ(testing::failureOf(importInto(*service_, open(c.file, c.password))), c.failure);
  }
  // One comparison after the loop covers all cases, since a write by any of them would remain in
  // the file.
  EXPECT_EQ(testing::readFileText(*service_->activeVaultPath()), fileBefore);
}

// A KDBX 3.1 file whose transform asks for the most rounds the reader allows: minutes of work.
Bytes withLongAesKdf(Bytes file) {
  const kdbx::KdbxHeader header = kdbx::readKdbxHeader(file);
  // The walk below relies on the layout of version 3, with two-byte field lengths and a header
  // field of its own for the rounds. Version 4 stores both differently.
  EXPECT_EQ(header.majorVersion, 3);
  EXPECT_EQ(header.kdf.kdf, kdbx::KdbxKdf::aesKdf);
  // The header fields start at byte 12, each with one id byte, a two-byte little-endian length and
  // its data. A field with 32 bytes of data thus moves the position on by 3 + 32 = 35. If no field
  // 6 came, at() would throw at the end of the file.
  size_t position = 12;
  while (file.at(position) != 6) position += 3 + kdbx::littleEndian({&file.at(position + 1), 2});
  // Written lowest byte first into the eight data bytes behind the id and length. For 2^32 rounds,
  // for instance, the byte at i = 4 would be 1 and the other seven 0.
  const uint64_t rounds = kdbx::kMaxAesKdfRounds;
  for (size_t i = 0; i < 8; ++i)
    file.at(position + 3 + i) = static_cast<uint8_t>(rounds >> (8 * i));
  // Reading the header again proves that the right field was patched. The password now leads to
  // another key, so the file would no longer open, but the cancel test ends before that matters.
  EXPECT_EQ(kdbx::readKdbxHeader(file).kdf.rounds, rounds);
  return file;
}

TEST_F(KdbxImportTest, TheCancelFlagEndsTheKeyTransformAndNothingIsAdded) {
  const Bytes file = withLongAesKdf(fixture("keepassxc-import"));
  // Shared between test and task: the flag must live as long as the transform may still look at
  // it.
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  const std::string fileBefore = testing::readFileText(*service_->activeVaultPath());
  auto running = testing::startTask(importInto(*service_, open(file, "geheim", cancel)));
  // Lets the main loop run what is ready, so that the opening can get going. The task must still
  // be unfinished afterwards, or the flag would be set too late to prove anything.
  testing::drainMainContext();
  EXPECT_FALSE(running->done);
  cancel->store(true);  // the screen closes
  // Left alone, the rounds would take minutes.
  testing::iterateMainContextUntil(&running->done);
  EXPECT_EQ(running->failure, "KdbxCancelledError: Abgebrochen.");
  // Checks the vault in memory as well as the file, since entries could have been added without
  // being saved.
  EXPECT_EQ(service_->vaultData()->entries.size(), 0u);
  EXPECT_EQ(testing::readFileText(*service_->activeVaultPath()), fileBefore);
}

TEST(KdbxTotpTest, OtpValuesGiveTheirConfigurationOrNone) {
  struct Case {
    const char* value;
    std::optional<TotpConfig> totp;
  };
  // One character over the limit of 256 that applies to a secret in a URI. The checks after the
  // loop use it whole, to be refused, and without its first character, to be accepted.
  const std::string longSecret(257, 'A');
  // In a URI the secret loses its plus signs and is raised to upper case, and "digits=x" leaves
  // the default instead of voiding the configuration. 1 and 8 are not in the base32 alphabet (A to
  // Z, 2 to 7), so such secrets give none. A bare value may contain blanks and keeps its "=", but
  // a hyphen makes it invalid.
  const std::vector<Case> cases = {
      {"otpauth://totp/x?secret=jbsw+y3dp+ehpk+3pxp&digits=8",
       TotpConfig{.secret = "JBFHX9CSUMMI2IFV", .digits = 8}},
      {"otpauth://totp/x?secret=JBSWY3DP&algorithm=sha256&period=60&digits=x",
       TotpConfig{.secret = "JBSWY3DP", .algorithm = "SHA256", .period = 60}},
      {"otpauth://totp/x?secret=JBSWY3D1", std::nullopt},
      {"otpauth://totp/x?secret=JBSWY3D8", std::nullopt},
      {"otpauth://totp/x?digits=6", std::nullopt},
      {"GEZD GNBV", TotpConfig{.secret = "GEZDGNBV"}},
      {" gezd gnbv= ", TotpConfig{.secret = "GEZDGNBV="}},
      {"GEZD-GNBV", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(buildOtpauthFromKdbx(c.value), c.totp) << c.value;
  }
  EXPECT_EQ(buildOtpauthFromKdbx("otpauth://totp/x?secret=" + longSecret), std::nullopt);
  EXPECT_EQ(buildOtpauthFromKdbx("otpauth://totp/x?secret=" + longSecret.substr(1)),
            TotpConfig{.secret = longSecret.substr(1)});
  // Without the URI the secret has no length limit.
  EXPECT_EQ(buildOtpauthFromKdbx(longSecret), TotpConfig{.secret = longSecret});
}

TEST(KdbxTotpTest, TheLegacySeedTakesItsSettingsWhenTheyAreTwoNumbers) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> strings;
    std::optional<TotpConfig> totp;
  };
  // The settings are the period, then the digits: "60;8" gives 60 seconds and 8 digits. If one
  // part is no number or is absent, both are ignored, so "60" alone does not change the period
  // either.
  const std::vector<Case> cases = {
      {{{"TOTP Seed", "GEZD GNBV"}}, TotpConfig{.secret = "GEZDGNBV"}},
      {{{"TOTP Seed", "GEZD GNBV"}, {"TOTP Settings", "60;8"}},
       TotpConfig{.secret = "GEZDGNBV", .digits = 8, .period = 60}},
      {{{"TOTP Seed", "GEZD GNBV"}, {"TOTP Settings", "30;S"}}, TotpConfig{.secret = "GEZDGNBV"}},
      {{{"TOTP Seed", "GEZD GNBV"}, {"TOTP Settings", "60"}}, TotpConfig{.secret = "GEZDGNBV"}},
      // "otp" wins over the seed, and its own settings are in the URI.
      {{{"otp", "otpauth://totp/x?secret=JBSWY3DP"},
        {"TOTP Seed", "GEZDGNBV"},
        {"TOTP Settings", "60;8"}},
       TotpConfig{.secret = "JBSWY3DP"}},
      {{{"TOTP Seed", "GEZD-GNBV"}, {"TOTP Settings", "60;8"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    auto strings = c.strings;
    // With a title the entry is mapped even when the seed is invalid, so the last case can tell
    // "no TOTP" from "no entry".
    strings.emplace_back("Title", "T");
    std::optional<VaultEntry> entry = mapKdbxEntry(kdbxEntry(strings), std::nullopt, 0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->otp, c.totp) << c.strings.front().second;
    // The strings that describe the TOTP are used up by the mapping, also when the seed is
    // refused, and must not turn up again as custom fields.
    EXPECT_TRUE(entry->customFields.empty());
  }
}

TEST(KdbxMappingTest, TitlesAndFieldKindsFollowTheirRules) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> strings;
    std::optional<std::string> title;
  };
  // A missing title is replaced by the URL, then by the user name, then by "Kein Titel"; empty
  // strings count as missing. nullopt means that no entry results: a URL alone, or notes with a
  // custom field, are not enough.
  const std::vector<Case> cases = {
      {{{"URL", "https://a.example"}, {"UserName", "anna"}}, "https://a.example"},
      {{{"UserName", "anna"}}, "anna"},
      {{{"Title", ""}, {"UserName", ""}, {"Password", "p"}}, "Kein Titel"},
      {{{"URL", "https://a.example"}}, std::nullopt},
      {{{"Notes", "nur Notizen"}, {"Extra", "x"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<VaultEntry> entry = mapKdbxEntry(kdbxEntry(c.strings), std::nullopt, 0);
    EXPECT_EQ(entry ? std::optional(entry->title) : std::nullopt, c.title);
  }

  // The key decides whether a field is hidden, by a part of the word and without regard to case:
  // "Spinnennetz" is hidden because it contains "pin". "Leer" has an empty value and gives no
  // field at all.
  std::optional<VaultEntry> entry = mapKdbxEntry(kdbxEntry({{"Title", "T"},
                                                            {"Spinnennetz", "1"},
                                                            {"MySecretKey", "2"},
                                                            {"Api_TOKEN", "3"},
                                                            {"Kennwort-Password", "4"},
                                                            {"Farbe", "blau"},
                                                            {"Leer", ""}}),
                                                 "Root", 7);
  ASSERT_TRUE(entry);
  std::vector<std::string> fields;
  for (const CustomField& field : entry->customFields) {
    // The star needs both properties, so a field that is hidden but not of type password, or the
    // reverse, fails the comparison.
    fields.push_back(field.label + (field.hidden && field.type == FieldType::password ? "*" : ""));
  }
  EXPECT_EQ(fields, (std::vector<std::string>{"Spinnennetz*", "MySecretKey*", "Api_TOKEN*",
                                              "Kennwort-Password*", "Farbe"}));
  // Without file times: created at the import, no original modification time.
  EXPECT_EQ(entry->createdAt, 7);
  EXPECT_EQ(entry->modifiedAt, 7);
  EXPECT_EQ(entry->importedOriginalModifiedAt, std::nullopt);
  EXPECT_EQ(entry->category, "Root");
}

}  // namespace
}  // namespace brimlode::data_tools
