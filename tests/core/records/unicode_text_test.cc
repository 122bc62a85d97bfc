#include "core/records/unicode_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace brimlode::core {
namespace {

TEST(UnicodeTextTest, LengthsAndLowerCaseFollowTheUtf16View) {
  EXPECT_EQ(utf16Length("Ähre"), 4u);
  EXPECT_EQ(utf16Length("\xf0\x9f\x94\x91"), 2u);  // one key emoji: a surrogate pair
  EXPECT_EQ(utf16Length("a\xff"), 2u);             // the invalid byte counts as U+FFFD
  EXPECT_EQ(lowerCase("ÄRGER Öl"), "ärger öl");
}

TEST(UnicodeTextTest, AnEmptyViewWithoutCharactersIsAnEmptyText) {
  const std::string_view nothing;
  ASSERT_EQ(nothing.data(), nullptr);
  EXPECT_EQ(toUtf16(nothing), u"");
  EXPECT_EQ(utf16Length(nothing), 0u);
  EXPECT_EQ(lowerCase(nothing), "");
  EXPECT_EQ(trimmedText(nothing), "");
}

}  // namespace
}  // namespace brimlode::core
