/*
 * Checks the lookup of a password hash in a range response, where the first five hex digits of the
 * SHA-1 are left out and each line holds the other 35 with a count. The parser gives the count, 0
 * if the hash is not found, and -1 if the body breaks a limit. The remaining tests cover the
 * digest itself and the short form in which counts are shown.
 */
#include "data_tools/pwned_range.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brimlode::data_tools {
namespace {

// SHA-1 of "password" is 5BAA6 1E4C9B93F3F0682250B6CF8331B7EE68FD8.
constexpr char kSuffix[] = "1E4C9B93F3F0682250B6CF8331B7EE68FD8";

int64_t parsed(const std::string& body) {
  return parsePwnedRangeResponse(
      std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()), kSuffix);
}

// `count` lines of other hashes, each "<35 hex>:<n>\r\n" or "\n".
std::string otherLines(size_t count, const char* end = "\n") {
  std::string body;
  for (size_t i = 0; i < count; ++i) {
    // 35 digits and the terminating zero. The index is padded with zeros in front, so for the
    // small counts used here no line can equal kSuffix.
    char hash[36];
    std::snprintf(hash, sizeof(hash), "%035zX", i);
    body += std::string(hash) + ":" + std::to_string(i % 97) + end;
  }
  return body;
}

TEST(PwnedRangeTest, TheDigestIsFortyUpperCaseHexDigits) {
  const std::string password = "password";
  EXPECT_EQ(
      sha1HexUpper(std::span(reinterpret_cast<const uint8_t*>(password.data()), password.size()))
          .textView(),
      "5BAA61E4C9B93F3F0682250B6CF8331B7EE68FD8");
  // The digest of no bytes at all is a defined value, so empty input is no error.
  EXPECT_EQ(sha1HexUpper({}).textView(), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
}

TEST(PwnedRangeTest, LinesThatAreNoHashAndCountArePassedOver) {
  const std::string lower = "1e4c9b93f3f0682250b6cf8331b7ee68fd8";
  struct Case {
    const char* what;
    std::string body;
    int64_t count;
  };
  // A line with a fault is skipped as a whole and yields 0, not an error. Twelve digits are the
  // longest count accepted, and "1x" is not read as 1. Dropping one digit of the hash puts the
  // colon at index 34 instead of 35.
  const std::vector<Case> cases = {
      {"lower-case hash", lower + ":12\n", 12},
      {"CRLF lines", otherLines(3, "\r\n") + lower + ":7\r\n", 7},
      {"blanks around", "  " + lower + ":7  \n", 7},
      {"the first match wins", lower + ":1\n" + lower + ":2\n", 1},
      {"colon at index 34", lower.substr(1) + ":12\n", 0},
      {"13 digits", lower + ":1234567890123\n", 0},
      {"12 digits", lower + ":123456789012\n", 123456789012},
      {"non-hex hash", "1G4C9B93F3F0682250B6CF8331B7EE68FD8:5\n", 0},
      {"empty count", lower + ":\n", 0},
      {"count not a number", lower + ":1x\n", 0},
      {"empty body", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.body), c.count) << c.what;
}

TEST(PwnedRangeTest, TheBodyAndLineLimitsHold) {
  const std::string match = std::string(kSuffix) + ":3";
  // Short lines that are passed over, so that the line limit counts and not the size.
  std::string filler;
  // 49,999 short lines, which with the match make exactly 50,000.
  for (int i = 0; i < 49'999; ++i) filler += "x\n";
  const std::string body = filler + match;
  EXPECT_EQ(parsed(body), 3);           // 50,000 lines
  EXPECT_EQ(parsed(body + "\n"), 3);    // a final line end adds no line
  EXPECT_EQ(parsed("x\n" + body), -1);  // 50,001

  // 1,048,576 bytes with the match last: parsed; one byte more is too much.
  std::string large = std::string(1'048'576 - match.size() - 1, ' ') + "\n" + match;
  // 1,048,538 blanks, a line end and the 37 characters of the match: two lines, so only the size
  // limit is at stake.
  ASSERT_EQ(large.size(), 1'048'576u);
  EXPECT_EQ(parsed(large), 3);
  EXPECT_EQ(parsed(" " + large), -1);
}

TEST(PwnedRangeTest, CountsAreShownShortened) {
  struct Case {
    int64_t count;
    const char* text;
  };
  // The unit is chosen before rounding, so 999,999 stays in thousands and becomes "1000.0k".
  for (const Case& c :
       {Case{0, "0"}, Case{999, "999"}, Case{1'000, "1.0k"}, Case{1'050, "1.1k"},
        Case{999'999, "1000.0k"}, Case{1'000'000, "1.0 Mio."}, Case{10'434'004, "10.4 Mio."}}) {
    EXPECT_EQ(formatBreachCount(c.count), c.text) << c.count;
  }
}

}  // namespace
}  // namespace brimlode::data_tools
