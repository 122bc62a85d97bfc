/*
 * Pins how typed reads from a JSON object behave. The tests parse a small text, keep the document
 * in a local, and read keys from its root through JsonFields, which is given a record name for its
 * error texts. Strict readers treat null as missing and throw on a wrong type; the lenient ones
 * answer nullopt or false instead.
 */
#include "core/records/json_fields.h"

#include <gtest/gtest.h>

#include "tests/core/support/read_error.h"

namespace brimlode::core {
namespace {

// Null has to act just like a key that is not there, so both run through the same checks. Defaults
// such as 7 and true show that the caller's value comes back and not a zero value.
TEST(JsonFieldsTest, MissingAndNullGiveTheDefault) {
  const JsonDocument json = JsonDocument::parseObject(R"({"n":null})", "test");
  const JsonFields fields(json.root(), "Rec");
  for (std::string_view key : {"n", "missing"}) {
    EXPECT_FALSE(fields.has(key));
    EXPECT_EQ(fields.text(key, "dflt"), "dflt");
    EXPECT_EQ(fields.optionalText(key), std::nullopt);
    EXPECT_EQ(fields.integer(key, 7), 7);
    EXPECT_EQ(fields.optionalInteger(key), std::nullopt);
    EXPECT_EQ(fields.boolean(key, true), true);
    EXPECT_EQ(fields.object(key), nullptr);
    EXPECT_TRUE(fields.textList(key).empty());
  }
}

TEST(JsonFieldsTest, WrongTypesNameTheRecordAndTheField) {
  // whole is 2.0: a number written with a fraction is refused even if its value is whole. huge is
  // 2^64 - 1, too large for int64_t, and gets its own wording.
  const JsonDocument json = JsonDocument::parseObject(
      R"({"s":"x","i":3,"f":1.5,"whole":2.0,"b":true,"o":{},"a":["t",4],"huge":18446744073709551615})",
      "test");
  const JsonFields fields(json.root(), "VaultEntry");
  struct Case {
    std::function<void()> read;
    std::string_view error;
  };
  // Index 0 of a holds a text and index 1 a number, so textList gets as far as a[1] while
  // objectList already fails at a[0]. The last case fails in the constructor, before a key is
  // involved, so its error names only the record.
  for (const Case& c : {
           Case{[&] { fields.integer("s", 0); },
                "TypeError: VaultEntry.s: expected integer, got string"},
           Case{[&] { fields.integer("f", 0); },
                "TypeError: VaultEntry.f: expected integer, got fraction"},
           Case{[&] { fields.integer("whole", 0); },
                "TypeError: VaultEntry.whole: expected integer, got fraction"},
           Case{[&] { fields.integer("huge", 0); },
                "TypeError: VaultEntry.huge: expected integer, got integer out of range"},
           Case{[&] { fields.integer("b", 0); },
                "TypeError: VaultEntry.b: expected integer, got boolean"},
           Case{[&] { fields.text("i", ""); },
                "TypeError: VaultEntry.i: expected string, got integer"},
           Case{[&] { fields.optionalText("o"); },
                "TypeError: VaultEntry.o: expected string, got object"},
           Case{[&] { fields.boolean("s", false); },
                "TypeError: VaultEntry.s: expected boolean, got string"},
           Case{[&] { fields.object("a"); }, "TypeError: VaultEntry.a: expected object, got array"},
           Case{[&] { fields.array("o"); }, "TypeError: VaultEntry.o: expected array, got object"},
           Case{[&] { fields.textList("a"); },
                "TypeError: VaultEntry.a[1]: expected string, got integer"},
           Case{[&] { fields.objectList<int>("a", [](const JsonValue&) { return 0; }); },
                "TypeError: VaultEntry.a[0]: expected object, got string"},
           Case{[&] { JsonFields(*fields.array("a"), "Other"); },
                "TypeError: Other: expected object, got array"},
       }) {
    EXPECT_EQ(testing::errorTextOf(c.read), c.error);
  }
}

TEST(JsonFieldsTest, AKeyGivenTwiceCountsWithItsLastValue) {
  const JsonDocument json = JsonDocument::parseObject(R"({"k":"first","k":"last"})", "test");
  EXPECT_EQ(JsonFields(json.root(), "Rec").text("k", ""), "last");
}

TEST(JsonFieldsTest, LenientReadersNeverFail) {
  const JsonDocument json =
      JsonDocument::parseObject(R"({"s":"true","f":1.5,"i":-4,"t":true,"one":1})", "test");
  // Neither the text "true" nor the number 1 passes for true; isTrue wants the JSON literal.
  const JsonFields fields(json.root(), "Rec");
  EXPECT_EQ(fields.integerIfInteger("s"), std::nullopt);
  EXPECT_EQ(fields.integerIfInteger("f"), std::nullopt);
  EXPECT_EQ(fields.integerIfInteger("i"), -4);
  EXPECT_TRUE(fields.isTrue("t"));
  for (std::string_view notTrue : {"s", "one", "missing"}) EXPECT_FALSE(fields.isTrue(notTrue));
}

}  // namespace
}  // namespace brimlode::core
