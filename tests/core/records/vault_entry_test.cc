/*
 * Pins the JSON form, the defaults, the equality and the copying of a vault entry with its TOTP
 * settings and custom fields. The fixture installs a virtual clock, so times filled in by the code
 * under test are known numbers. Since entries count as equal on three fields alone, the tests
 * compare JSON trees where the full content matters. Wrong types generally fail a read, but two
 * optional times are dropped instead.
 */
#include "core/records/vault_entry.h"

#include <gtest/gtest.h>

#include <regex>
#include <unordered_set>

#include "core/records/entry_copy_with.h"
#include "core/records/json_text.h"
#include "platform/brimlode_exception.h"
#include "tests/core/support/read_error.h"
#include "tests/core/support/record_json.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::core {
namespace {

using std::chrono::milliseconds;

// Replaces the process-wide clock for the length of one test. GoogleTest builds a new fixture for
// each test, so an advance of clock_ does not carry over. TearDown takes the pointer back before
// clock_ is destroyed; otherwise it would dangle.
class VaultEntryTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::setCurrentClock(&clock_); }
  void TearDown() override { platform::setCurrentClock(nullptr); }

  // The clock starts in microseconds but entries store milliseconds, hence the division; the
  // result is the 1700000000000 seen in the expected texts.
  static constexpr int64_t kNowMs = testing::VirtualClock::kDefaultStartMicros / 1000;
  testing::VirtualClock clock_;
};

// An entry with its optional fields filled, so that a field lost in writing, reading or copying
// shows up. Its times are fixed and differ from the clock's start, which tells a kept time from a
// newly set one. The quotes, the backslash, the line break and the umlauts exercise escaping.
VaultEntry fullEntry() {
  return VaultEntry{
      .id = "7c9e6679-7425-40de-944b-e07fc1f90ae7",
      .title = "Bank \"Süd\"",
      .username = "anna",
      .password = "p\\ss/wört",
      .email = "anna@example.org",
      .website = "https://bank.example/login",
      .otp = TotpConfig{.secret = "JBFHX9CSUMMI2IFV", .digits = 8},
      .notes = "Zeile 1\nZeile 2",
      .iconUrl = "https://bank.example/favicon.ico",
      .iconBase64 = "aWNvbg==",
      .customFields = {CustomField{
          .label = "PIN", .value = "1234", .hidden = true, .type = FieldType::pin}},
      .category = "Banking",
      .tags = {"geld", "Arbeit"},
      .favorite = true,
      .createdAt = 1600000000000,
      .modifiedAt = 1650000000000,
      .passwordChangedAt = 1640000000000,
      .importedOriginalModifiedAt = -5,
  };
}

TEST_F(VaultEntryTest, WriterEmitsKeysInOrderAndOmitsWhatIsAbsentOrEmpty) {
  EXPECT_EQ(jsonTextOf(fullEntry()),
            R"({"id":"7c9e6679-7425-40de-944b-e07fc1f90ae7","title":"Bank \"Süd\"",)"
            R"("username":"anna","password":"p\\ss/wört","email":"anna@example.org",)"
            R"("website":"https://bank.example/login","otp":{"secret":"JBSWY3DPEHPK3PXP",)"
            R"("algorithm":"SHA1","digits":8,"period":30},"notes":"Zeile 1\nZeile 2",)"
            R"("iconUrl":"https://bank.example/favicon.ico","iconBase64":"aWNvbg==",)"
            R"("customFields":[{"label":"PIN","value":"1234","hidden":true,"type":"pin"}],)"
            R"("category":"Banking","tags":["geld","Arbeit"],"favorite":true,)"
            R"("createdAt":1600000000000,"modifiedAt":1650000000000,)"
            R"("passwordChangedAt":1640000000000,"importedOriginalModifiedAt":-5})");
  // Optional fields that are absent and lists that are empty leave no key behind, but favorite is
  // written even when false. The title and both times come from the defaults of a new entry.
  EXPECT_EQ(jsonTextOf(VaultEntry{.id = "x"}),
            R"({"id":"x","title":"Unbenannt","favorite":false,"createdAt":1700000000000,)"
            R"("modifiedAt":1700000000000})");
}

TEST_F(VaultEntryTest, RoundTripKeepsEveryField) {
  const Json written = testing::jsonTreeOf(fullEntry());
  // Comparing the entries themselves would miss a lost password or tag, as their equality ignores
  // both.
  EXPECT_EQ(testing::jsonTreeOf(testing::readRecord<VaultEntry>(written)), written);
  const Json minimal = testing::jsonTreeOf(VaultEntry{});
  // The writer drops empty lists, so the reader has to turn the missing keys back into empty
  // lists.
  const VaultEntry read = testing::readRecord<VaultEntry>(minimal);
  EXPECT_TRUE(read.tags.empty());
  EXPECT_TRUE(read.customFields.empty());
  EXPECT_EQ(testing::jsonTreeOf(read), minimal);
}

TEST_F(VaultEntryTest, EmptyMapAndNullsReadAsANewEntry) {
  for (const char* text :
       {"{}", R"({"id":null,"title":null,"username":null,"otp":null,"customFields":null,)"
              R"("tags":null,"favorite":null,"createdAt":null,"modifiedAt":null})"}) {
    // The pattern is that of a random UUID in lower case: the third group starts with the version
    // 4 and the fourth with 8, 9, a or b.
    const VaultEntry entry = testing::readRecord<VaultEntry>(Json::parse(text));
    EXPECT_TRUE(std::regex_match(
        entry.id,
        std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << entry.id;
    EXPECT_EQ(entry.title, "Unbenannt");
    EXPECT_EQ(testing::jsonTreeOf(entry).size(), 5u)
        << "only id, title, favorite and the two times";
    EXPECT_FALSE(entry.favorite);
    EXPECT_EQ(entry.createdAt, kNowMs);
    EXPECT_EQ(entry.modifiedAt, kNowMs);
  }
  // The id is made anew on each read, so two reads of the same text without an id give two
  // different entries.
  EXPECT_NE(testing::readRecord<VaultEntry>(Json::object()).id,
            testing::readRecord<VaultEntry>(Json::object()).id);
}

TEST_F(VaultEntryTest, MalformedOptionalTimesAreDroppedSilently) {
  // The same kinds of value fail the read when they stand in createdAt; for these two times they
  // only leave the field absent. The last one is 2^64 - 1, a whole number that int64_t cannot
  // hold.
  for (const char* value : {R"("2024-01-01")", "1.5", "true", "[]", "18446744073709551615"}) {
    const std::string text = std::string(R"({"passwordChangedAt":)") + value +
                             R"(,"importedOriginalModifiedAt":)" + value + "}";
    const VaultEntry entry = testing::readRecord<VaultEntry>(Json::parse(text));
    EXPECT_FALSE(entry.passwordChangedAt.has_value()) << value;
    EXPECT_FALSE(entry.importedOriginalModifiedAt.has_value()) << value;
  }
}

TEST_F(VaultEntryTest, ValuesOfTheWrongTypeFailTheRead) {
  struct Case {
    const char* json;
    const char* error;
  };
  // An element of the wrong type is reported with the list and its index, as in customFields[1]
  // after a first element that was fine. A wrong field inside an object is reported under that
  // object's own record, so digits belongs to TotpConfig and carries no path from the entry. In
  // the last case the null label passes as missing, and the read fails only at value.
  for (const Case& c : {
           Case{R"({"createdAt":"1700000000000"})",
                "TypeError: VaultEntry.createdAt: expected integer, got string"},
           Case{R"({"createdAt":1.5})",
                "TypeError: VaultEntry.createdAt: expected integer, got fraction"},
           Case{R"({"modifiedAt":false})",
                "TypeError: VaultEntry.modifiedAt: expected integer, got boolean"},
           Case{R"({"id":42})", "TypeError: VaultEntry.id: expected string, got integer"},
           Case{R"({"title":["a"]})", "TypeError: VaultEntry.title: expected string, got array"},
           Case{R"({"notes":{}})", "TypeError: VaultEntry.notes: expected string, got object"},
           Case{R"({"favorite":"true"})",
                "TypeError: VaultEntry.favorite: expected boolean, got string"},
           Case{R"({"tags":"privat"})", "TypeError: VaultEntry.tags: expected array, got string"},
           Case{R"({"tags":["a",1]})",
                "TypeError: VaultEntry.tags[1]: expected string, got integer"},
           Case{R"({"customFields":[{},"x"]})",
                "TypeError: VaultEntry.customFields[1]: expected object, got string"},
           Case{R"({"otp":"JBSWY3DP"})", "TypeError: VaultEntry.otp: expected object, got string"},
           Case{R"({"otp":{"digits":"6"}})",
                "TypeError: TotpConfig.digits: expected integer, got string"},
           Case{R"({"otp":{"secret":5}})",
                "TypeError: TotpConfig.secret: expected string, got integer"},
           Case{R"({"customFields":[{"hidden":"ja"}]})",
                "TypeError: CustomField.hidden: expected boolean, got string"},
           Case{R"({"customFields":[{"type":3}]})",
                "TypeError: CustomField.type: expected string, got integer"},
           Case{R"({"customFields":[{"label":null,"value":7}]})",
                "TypeError: CustomField.value: expected string, got integer"},
       }) {
    EXPECT_EQ(testing::errorTextOf([&] { testing::readRecord<VaultEntry>(Json::parse(c.json)); }),
              c.error)
        << c.json;
  }
  // Here the root itself is no object, so the read fails before any field is looked at.
  EXPECT_THROW(testing::readRecord<VaultEntry>(Json::array()), platform::TypeError);
}

TEST_F(VaultEntryTest, TotpConfigDefaults) {
  EXPECT_EQ(testing::readRecord<TotpConfig>(Json::object()),
            (TotpConfig{.secret = "", .algorithm = "SHA1", .digits = 6, .period = 30}));
  // Unlike an absent optional of the entry, an empty secret is still written, along with the other
  // three keys.
  EXPECT_EQ(jsonTextOf(TotpConfig{}), R"({"secret":"","algorithm":"SHA1","digits":6,"period":30})");
  // Values are taken as they are; codes and the editor validate them.
  EXPECT_EQ(
      testing::readRecord<TotpConfig>(Json::parse(R"({"algorithm":"MD5","digits":0,"period":0})")),
      (TotpConfig{.algorithm = "MD5", .digits = 0, .period = 0}));
}

TEST_F(VaultEntryTest, CustomFieldTypeAndHiddenDefaults) {
  struct Case {
    const char* json;
    FieldType type;
    bool hidden;
  };
  // Without a usable hidden, the type decides: pin, password and secret start hidden, the others
  // tried here do not. An explicit value wins in both directions, and null counts as not given.
  // Type names are matched exactly, so "PIN" falls back to text like an unknown name and is then
  // not hidden.
  for (const Case& c : {
           Case{R"({})", FieldType::text, false},
           Case{R"({"type":"pin"})", FieldType::pin, true},
           Case{R"({"type":"password"})", FieldType::password, true},
           Case{R"({"type":"secret"})", FieldType::secret, true},
           Case{R"({"type":"note"})", FieldType::note, false},
           Case{R"({"type":"url"})", FieldType::url, false},
           Case{R"({"type":"banana"})", FieldType::text, false},
           Case{R"({"type":"PIN"})", FieldType::text, false},
           Case{R"({"type":"pin","hidden":false})", FieldType::pin, false},
           Case{R"({"type":"email","hidden":true})", FieldType::email, true},
           Case{R"({"type":"pin","hidden":null})", FieldType::pin, true},
       }) {
    const CustomField field = testing::readRecord<CustomField>(Json::parse(c.json));
    EXPECT_EQ(field.type, c.type) << c.json;
    EXPECT_EQ(field.hidden, c.hidden) << c.json;
    EXPECT_EQ(field.label, "");
    EXPECT_EQ(field.value, "");
  }
  EXPECT_EQ(fieldTypeFromName(std::nullopt), FieldType::text);
  EXPECT_EQ(fieldTypeFromName("phone"), FieldType::phone);
  EXPECT_EQ(jsonTextOf(
                CustomField{.label = "L", .value = "V", .hidden = true, .type = FieldType::secret}),
            R"({"label":"L","value":"V","hidden":true,"type":"secret"})");
}

TEST_F(VaultEntryTest, EqualityAndHashLookOnlyAtIdModifiedAtAndFavorite) {
  const VaultEntry base = fullEntry();
  // Title, password and tags change but modifiedAt does not, so the two still count as equal. Code
  // that edits an entry without moving modifiedAt cannot find the change with ==.
  VaultEntry retitled = base;
  retitled.title = "Anders";
  retitled.password.reset();
  retitled.tags.clear();
  EXPECT_EQ(base, retitled);
  EXPECT_EQ(std::hash<VaultEntry>{}(base), std::hash<VaultEntry>{}(retitled));

  VaultEntry saved = base;
  saved.modifiedAt += 1;
  VaultEntry unfavored = base;
  unfavored.favorite = false;
  VaultEntry otherId = base;
  otherId.id = "other";
  for (const VaultEntry& different : {saved, unfavored, otherId}) EXPECT_NE(base, different);

  // Five entries go in and four remain, because retitled equals base. This works only while the
  // hash uses no field that equality ignores; a hash that took in the title could keep both.
  const std::unordered_set<VaultEntry> set = {base, retitled, saved, unfavored, otherId};
  EXPECT_EQ(set.size(), 4u);
  // Vectors compare element by element, so the same two entries in another order are unequal.
  EXPECT_EQ(std::vector<VaultEntry>({base, saved}), std::vector<VaultEntry>({retitled, saved}));
  EXPECT_NE(std::vector<VaultEntry>({base, saved}), std::vector<VaultEntry>({saved, base}));
}

TEST_F(VaultEntryTest, CopyWithoutChangesKeepsEverythingButModifiedAt) {
  const VaultEntry original = fullEntry();
  // Moving the clock shows that the copy takes the time of copying: 1700000000000 + 1500, not the
  // 1650000000000 of the original.
  clock_.advanceBy(milliseconds(1500));
  const VaultEntry copy = entryCopyWith(original);
  EXPECT_EQ(copy.modifiedAt, kNowMs + 1500);
  Json expected = testing::jsonTreeOf(original);
  // This replaces the value under a key that is already there, so the expected tree differs from
  // the original in that one time.
  expected["modifiedAt"] = kNowMs + 1500;
  EXPECT_EQ(testing::jsonTreeOf(copy), expected);
}

TEST_F(VaultEntryTest, CopyWithDistinguishesNotGivenFromGivenAsAbsent) {
  const VaultEntry original = fullEntry();
  // An argument can be not given, given as absent or given with a value, and the first two must
  // stay apart. A plain optional inside an optional would not do for these fields, as std::nullopt
  // would then mean not given. An empty optional<std::string>, as for password, has to clear the
  // field too.
  const VaultEntry cleared = entryCopyWith(original, {.username = std::nullopt,
                                                      .password = std::optional<std::string>(),
                                                      .email = std::nullopt,
                                                      .website = std::nullopt,
                                                      .otp = std::nullopt,
                                                      .notes = std::nullopt,
                                                      .iconUrl = std::nullopt,
                                                      .category = std::nullopt,
                                                      .passwordChangedAt = std::nullopt});
  // The writer leaves out absent fields, so a missing key proves that the field was cleared.
  const Json json = testing::jsonTreeOf(cleared);
  for (const char* key : {"username", "password", "email", "website", "otp", "notes", "iconUrl",
                          "category", "passwordChangedAt"}) {
    EXPECT_FALSE(json.contains(key)) << key;
  }
  // Fields that are always kept, and those whose absent argument keeps the old value.
  EXPECT_EQ(cleared.id, original.id);
  EXPECT_EQ(cleared.createdAt, original.createdAt);
  // The icon data stays although iconUrl was cleared in the same call; the two are independent.
  EXPECT_EQ(cleared.iconBase64, original.iconBase64);
  EXPECT_EQ(cleared.importedOriginalModifiedAt, original.importedOriginalModifiedAt);
  EXPECT_EQ(cleared.title, original.title);
  EXPECT_EQ(cleared.tags, original.tags);
  EXPECT_EQ(cleared.customFields, original.customFields);
  EXPECT_EQ(cleared.favorite, original.favorite);

  // An empty list is a given value and clears customFields, whereas leaving the argument out keeps
  // the old list, as seen above. password is not mentioned and must survive, even though
  // passwordChangedAt is set.
  const VaultEntry replaced = entryCopyWith(original, {.title = "Neu",
                                                       .username = "bob",
                                                       .otp = TotpConfig{.secret = "ABC"},
                                                       .customFields = std::vector<CustomField>{},
                                                       .tags = std::vector<std::string>{"x"},
                                                       .favorite = false,
                                                       .passwordChangedAt = int64_t{42}});
  EXPECT_EQ(replaced.title, "Neu");
  EXPECT_EQ(replaced.username, "bob");
  EXPECT_EQ(replaced.password, original.password);
  EXPECT_EQ(replaced.otp, TotpConfig{.secret = "ABC"});
  EXPECT_TRUE(replaced.customFields.empty());
  EXPECT_EQ(replaced.tags, std::vector<std::string>{"x"});
  EXPECT_FALSE(replaced.favorite);
  EXPECT_EQ(replaced.passwordChangedAt, 42);

  EXPECT_TRUE(entryHasTotp(original));
  EXPECT_FALSE(entryHasTotp(cleared));
}

}  // namespace
}  // namespace brimlode::core
