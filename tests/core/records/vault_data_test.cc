/*
 * Pins the stored text of a whole vault and the queries on its entries. VaultData::fromJsonText
 * and encodeVaultData are checked as a pair: what one writes the other must read back to the same
 * bytes, and malformed input must fail with an error that names the record concerned. Further
 * tests cover the filters by favourite and category, which keep the stored order, and
 * distinctTags, which sorts.
 */
#include "core/records/vault_data.h"

#include <gtest/gtest.h>

#include "core/records/json_text.h"
#include "platform/brimlode_exception.h"
#include "tests/core/support/read_error.h"
#include "tests/core/support/record_json.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::core {
namespace {

const std::string kDefaultSettingsJson =
    R"({"clipboardClearSeconds":30,"autoLockMinutes":5,"defaultGenerator":{"length":20,)"
    R"("uppercase":true,"lowercase":true,"digits":true,"symbols":true}})";

TEST(VaultDataTest, NewVaultHasTheDefaultCategoriesInOrder) {
  EXPECT_EQ(encodeVaultData(VaultData{}),
            R"({"entries":[],"categories":["Login","Email","Banking","Social","Shopping",)"
            R"("Development","Sonstiges"],"settings":)" +
                kDefaultSettingsJson + "}");
}

// A new VaultData starts with seven categories, but a text without them reads as an empty list:
// the reader does not fill the defaults in. Settings differ, as a missing or null object there
// gives the default settings.
TEST(VaultDataTest, ReaderGivesEmptyCategoriesWhenTheyAreMissing) {
  for (const char* text : {"{}", R"({"entries":null,"categories":null,"settings":null})"}) {
    const VaultData data = VaultData::fromJsonText(text);
    EXPECT_TRUE(data.entries.empty());
    EXPECT_TRUE(data.categories.empty()) << text;
    EXPECT_EQ(jsonTextOf(data.settings), kDefaultSettingsJson);
  }
}

TEST(VaultDataTest, SettingsWriterOrderAndDefaults) {
  // An autoLockMinutes of 0 is a value and gets written. The empty history item still writes its
  // four keys, while excludeChars and generatorHistory are left out of the default settings
  // because they are absent or empty there.
  const VaultSettings settings{
      .clipboardClearSeconds = 10,
      .autoLockMinutes = 0,
      .defaultGenerator = {.length = 32, .symbols = false, .excludeChars = "O0l1"},
      .generatorHistory = {{.password = "a/b\"c", .generatedAt = 17, .length = 5, .charset = "Aa#"},
                           {}},
  };
  const std::string text =
      R"({"clipboardClearSeconds":10,"autoLockMinutes":0,"defaultGenerator":{"length":32,)"
      R"("uppercase":true,"lowercase":true,"digits":true,"symbols":false,"excludeChars":"O0l1"},)"
      R"("generatorHistory":[{"password":"a/b\"c","generatedAt":17,"length":5,"charset":"Aa#"},)"
      R"({"password":"","generatedAt":0,"length":0,"charset":""}]})";
  EXPECT_EQ(jsonTextOf(settings), text);
  EXPECT_EQ(jsonTextOf(testing::readRecord<VaultSettings>(Json::parse(text))), text);

  // One key that is given must not disturb the defaults of the others.
  const GeneratorOptions options =
      testing::readRecord<GeneratorOptions>(Json::parse(R"({"digits":false})"));
  EXPECT_EQ(options.length, 20);
  EXPECT_TRUE(options.uppercase && options.lowercase && options.symbols);
  EXPECT_FALSE(options.digits);
  EXPECT_FALSE(options.excludeChars.has_value());
}

TEST(VaultDataTest, TextRoundTripIsByteForByteStable) {
  VaultData data;
  data.categories.push_back("Eigene Kategorie");
  data.entries.push_back(VaultEntry{.id = "1", .title = "Übersicht — “alles”", .tags = {"z"}});
  data.entries.push_back(VaultEntry{.id = "2", .password = "\t\x01"});
  data.settings.generatorHistory.push_back({.password = "x"});
  // The texts are compared because comparing entries would prove little: their equality looks only
  // at id, modifiedAt and favorite.
  const std::string text = encodeVaultData(data);
  EXPECT_EQ(encodeVaultData(VaultData::fromJsonText(text)), text);
}

TEST(VaultDataTest, MalformedPayloadsAreRejected) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The error names the innermost record that was being read, so a bad autoLockMinutes is reported
  // under VaultSettings and not under VaultData.settings.
  for (const Case& c : {
           Case{"[]", "FormatException: VaultData: expected a JSON object, got array"},
           Case{"42", "FormatException: VaultData: expected a JSON object, got integer"},
           Case{R"({"entries":{}})", "TypeError: VaultData.entries: expected array, got object"},
           Case{R"({"entries":["x"]})",
                "TypeError: VaultData.entries[0]: expected object, got string"},
           Case{R"({"categories":[1]})",
                "TypeError: VaultData.categories[0]: expected string, got integer"},
           Case{R"({"settings":[]})", "TypeError: VaultData.settings: expected object, got array"},
           Case{R"({"settings":{"autoLockMinutes":2.5}})",
                "TypeError: VaultSettings.autoLockMinutes: expected integer, got fraction"},
           Case{R"({"settings":{"defaultGenerator":{"symbols":"no"}}})",
                "TypeError: GeneratorOptions.symbols: expected boolean, got string"},
           Case{R"({"settings":{"generatorHistory":[{"generatedAt":"now"}]}})",
                "TypeError: GeneratorHistoryItem.generatedAt: expected integer, got string"},
       }) {
    EXPECT_EQ(testing::errorTextOf([&] { VaultData::fromJsonText(c.text); }), c.error) << c.text;
  }
  // Damaged or hostile texts are refused as malformed, whatever the parser's own complaint.
  static constexpr char kTextAfterNul[] = "{\"entries\":[]}\0{\"entries\":[{}]}";
  // The brackets balance, so nothing but the depth of 100000 arrays can make this text fail.
  const std::string deep =
      "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"entries\":[]}";
  // 1e400 is beyond the range of a double, so it fails in the parser and not later as a fraction.
  // kTextAfterNul is passed with its size, less the closing NUL, to get all 31 bytes through; as a
  // C string it would end after the first 14, which form a valid object.
  for (const std::string& text :
       {std::string("{\"entries\":[}"), std::string("{\"categories\":[\"\xFF\"]}"), deep,
        std::string(R"({"entries":[],"settings":{"autoLockMinutes":1e400}})"),
        std::string(kTextAfterNul, sizeof(kTextAfterNul) - 1),
        std::string(R"({"entries":[]} [])")}) {
    // The output is cut to 60 bytes since the deep text is over 200000 bytes long.
    EXPECT_TRUE(testing::errorTextOf([&] {
                  VaultData::fromJsonText(text);
                }).starts_with("FormatException: VaultData: invalid JSON: "))
        << text.substr(0, 60);
  }
}

TEST(VaultDataTest, FavouritesAndCategoriesKeepTheStoredOrder) {
  VaultData data;
  data.entries = {VaultEntry{.id = "1", .category = "Banking", .favorite = true},
                  VaultEntry{.id = "2", .category = "banking"},
                  VaultEntry{.id = "3", .favorite = false},
                  VaultEntry{.id = "4", .category = "Banking", .favorite = true}};
  auto ids = [](const std::vector<VaultEntry>& entries) {
    std::vector<std::string> result;
    for (const VaultEntry& entry : entries) result.push_back(entry.id);
    return result;
  };
  // Category names are matched with their case, so "Banking" and "banking" are two categories.
  // Entry 3 has no category, and asking for the empty name does not find it.
  EXPECT_EQ(ids(data.favoriteEntries()), (std::vector<std::string>{"1", "4"}));
  EXPECT_EQ(ids(data.entriesInCategory("Banking")), (std::vector<std::string>{"1", "4"}));
  EXPECT_EQ(ids(data.entriesInCategory("banking")), std::vector<std::string>{"2"});
  EXPECT_TRUE(data.entriesInCategory("").empty());
}

TEST(VaultDataTest, WritingATextThatIsNotUtf8FailsInsteadOfWritingABrokenPayload) {
  VaultData data;
  // 0xC3 opens a two-byte sequence, but the bracket after it is no continuation byte.
  data.entries.push_back(VaultEntry{.notes = std::string("\xC3(")});
  EXPECT_THROW(encodeVaultData(data), platform::FormatError);
}

TEST(VaultDataTest, DistinctTagsAreDeduplicatedAndSortedByCodeUnit) {
  VaultData data;
  data.entries.push_back(VaultEntry{.tags = {"banking", "Arbeit"}});
  data.entries.push_back(VaultEntry{});
  data.entries.push_back(
      VaultEntry{.tags = {"arbeit", "Zoo", "banking", "Ärger", "_x", "1", "\U0001F511", "\uFF03"}});
  // Order follows UTF-16 code units: Z (0x5A), _ (0x5F), a (0x61), then Ä (0xC4). The key emoji is
  // stored as the pair D83D DD11, so it comes before U+FF03; sorting by UTF-8 bytes or code points
  // would swap the two. "banking" was given twice and appears once, while "Arbeit" and "arbeit"
  // both stay.
  EXPECT_EQ(distinctTags(data),
            (std::vector<std::string>{"1", "Arbeit", "Zoo", "_x", "arbeit", "banking", "Ärger",
                                      "\U0001F511", "\uFF03"}));
  EXPECT_TRUE(distinctTags(VaultData{}).empty());
}

}  // namespace
}  // namespace brimlode::core
