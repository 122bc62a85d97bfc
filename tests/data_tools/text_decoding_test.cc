/*
 * Feeds byte strings to the text decoder and compares the UTF-8 result. A table covers byte order
 * marks, surrogates and the fallback to a single-byte encoding, and a second test calls the UTF-16
 * decoders directly, where an odd length is an error and not a reason to fall back.
 */
#include "data_tools/text_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/brimlode_exception.h"

namespace brimlode::data_tools {
namespace {

TEST(TextDecodingTest, EachMarkAndFallbackGivesItsText) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  };
  // Strings with zero bytes need an explicit length, or the literal would end at the first one. In
  // the surrogate pair, 3D D8 00 DE reads as D83D DE00, which is U+1F600 and so F0 9F 98 80.
  const std::vector<Case> cases = {
      {"UTF-8 with its mark", "\xEF\xBB\xBFM\xC3\xBCller", "Müller"},
      {"UTF-16 LE with its mark", std::string("\xFF\xFEM\0\xFC\0", 6), "Mü"},
      {"UTF-16 BE with its mark", std::string("\xFE\xFF\0M\0\xFC", 6), "Mü"},
      {"surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
      {"lone surrogate",
       std::string("\xFF\xFE\x3D\xD8"
                   "a\0",
                   6),
       "\xEF\xBF\xBD"
       "a"},
      {"lone low surrogate", std::string("\xFE\xFF\xDE\x00", 4), "\xEF\xBF\xBD"},
      {"plain UTF-8", "M\xC3\xBCller", "Müller"},
      {"Windows-1252 umlaut", "M\xFCller", "Müller"},
      // An odd length cannot be UTF-16, so the mark's bytes are Latin-1 characters.
      {"FF FE with an odd length",
       "\xFF\xFE"
       "abc",
       "ÿþabc"},
      {"UTF-8 mark before broken UTF-8", "\xEF\xBB\xBF\xC3(", "ï»¿Ã("},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeTextFile(c.bytes), c.text) << c.what;
}

TEST(TextDecodingTest, AnOddByteCountIsNoUtf16) {
  try {
    decodeUtf16Le("abc");
    // Reached only if the decoder did not throw.
    FAIL();
  } catch (const platform::FormatError& error) {
    EXPECT_EQ(error.message(), "UTF-16 LE byte length must be even");
  }
  try {
    decodeUtf16Be("abc");
    FAIL();
  } catch (const platform::FormatError& error) {
    EXPECT_EQ(error.message(), "UTF-16 BE byte length must be even");
  }
}

}  // namespace
}  // namespace brimlode::data_tools
