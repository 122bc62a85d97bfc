/*
 * Pins both directions between a JSON tree and its text. toCompactJson must give one exact byte
 * sequence for a tree, and JsonDocument::parseObject must accept a single well-formed object and
 * refuse everything else tried here with a FormatException that starts with the caller's name for
 * the text.
 */
#include "core/records/json_text.h"

#include <gtest/gtest.h>

#include "core/records/json_value.h"
#include "platform/brimlode_exception.h"
#include "tests/core/support/read_error.h"

namespace brimlode::core {
namespace {

// This exact form is encrypted and checksummed, and other devices compare the checksums.
TEST(JsonTextTest, CompactFormIsPinnedByteForByte) {
  // z is set before a to show that keys come out in the order of insertion, not sorted.
  Json json = Json::object();
  json["z"] = "https://example.org/a?b=c";
  json["a"] = "Grüße — “quoted” \U0001F511";
  // The explicit length of 11 keeps the final NUL, which a plain C string would lose.
  json["escaped"] = std::string("\"\\\b\f\n\r\t\x01\x1f\x7f\0", 11);
  json["n"] = -1700000000123;
  json["u"] = 18446744073709551615u;
  json["t"] = true;
  json["nil"] = nullptr;
  json["list"] = Json::array({1, "x", Json::object(), Json::array()});
  json["nested"] = Json::object({{"k", "v"}});
  EXPECT_EQ(toCompactJson(json),
            "{\"z\":\"https://example.org/a?b=c\",\"a\":\"Grüße — “quoted” \U0001F511\","
            "\"escaped\":\"\\\"\\\\\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\\u0000\",\"n\":-1700000000123,"
            "\"u\":18446744073709551615,\"t\":true,\"nil\":null,\"list\":[1,\"x\",{},[]],"
            "\"nested\":{\"k\":\"v\"}}");
}

TEST(JsonTextTest, InvalidUtf8InATextIsAnErrorNotABrokenDocument) {
  Json json = Json::object();
  json["title"] = std::string("caf\xE9");
  EXPECT_THROW(toCompactJson(json), platform::FormatError);
}

TEST(JsonTextTest, ParseRequiresAWellFormedObject) {
  const JsonDocument document = JsonDocument::parseObject(" {\"a\":[1]}\n", "Test");
  EXPECT_EQ(JsonFields(document.root(), "Test").array("a")->elements().at(0).integer(), 1);
  struct Case {
    std::string_view text;
    std::string_view errorStart;
  };
  for (const Case& c : {
           Case{"[]", "FormatException: Test: expected a JSON object, got array"},
           Case{"\"text\"", "FormatException: Test: expected a JSON object, got string"},
           Case{"null", "FormatException: Test: expected a JSON object, got null"},
           Case{"", "FormatException: Test: invalid JSON: "},
           Case{"{", "FormatException: Test: invalid JSON: "},
           Case{"{\"a\":1} x", "FormatException: Test: invalid JSON: "},
           Case{"{\"a\":\"caf\xE9\"}", "FormatException: Test: invalid JSON: "},
           Case{"{\"a\":\"\\ud800\"}", "FormatException: Test: invalid JSON: "},
       }) {
    // For syntax errors only the start is compared, which leaves the parser free to word the rest.
    const std::string error =
        testing::errorTextOf([&] { JsonDocument::parseObject(c.text, "Test"); });
    EXPECT_EQ(error.substr(0, c.errorStart.size()), c.errorStart) << c.text;
  }
}

}  // namespace
}  // namespace brimlode::core
