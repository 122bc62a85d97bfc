/*
 * Tests both forms of the UTF-8 check: isValidUtf8 answers yes or no, and requireValidUtf8 throws
 * a FormatError that names the text and the byte offset. Several samples sit on the edges of the
 * encoding, such as U+D7FF just below the surrogates and U+10FFFF as the last code point.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include "platform/brimlode_exception.h"

namespace brimlode::platform {
namespace {

TEST(Utf8Test, AcceptsWellFormedText) {
  // The literal is split before "e" because a hex escape would take that letter as a further
  // digit. The explicit length of 10 keeps the text after the NUL, where a plain literal would
  // end.
  for (std::string_view good : std::initializer_list<std::string_view>{
           "", "plain ASCII",
           "Gr\xC3\xBC\xC3\x9F"
           "e",
           "\xE2\x80\x94", "\xEF\xBF\xBF", "\xF0\x9F\x94\x91", "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF",
           std::string_view("nul\0inside", 10)}) {
    EXPECT_TRUE(isValidUtf8(good)) << good;
  }
}

TEST(Utf8Test, RejectsMalformedSequences) {
  struct Case {
    std::string_view bytes;
    const char* why;
  };
  for (const Case& c : {
           Case{"\x80", "lone continuation byte"},
           Case{"\xC3", "truncated two-byte sequence"},
           Case{"\xE2\x80", "truncated three-byte sequence"},
           Case{"\xC0\xAF", "overlong two-byte form"},
           Case{"\xC1\xBF", "overlong two-byte form"},
           Case{"\xE0\x80\xAF", "overlong three-byte form"},
           Case{"\xF0\x80\x80\xAF", "overlong four-byte form"},
           Case{"\xED\xA0\x80", "high surrogate"},
           Case{"\xED\xBF\xBF", "low surrogate"},
           Case{"\xF4\x90\x80\x80", "above U+10FFFF"},
           Case{"\xF5\x80\x80\x80", "invalid lead byte"},
           Case{"\xFF", "invalid lead byte"},
           Case{"ok\xC3(", "bad continuation byte"},
       }) {
    EXPECT_FALSE(isValidUtf8(c.bytes)) << c.why;
  }
}

TEST(Utf8Test, RequireNamesTheTextAndTheOffset) {
  EXPECT_NO_THROW(requireValidUtf8("Schl\xC3\xBCssel", "payload"));
  try {
    requireValidUtf8("abc\xFF", "payload");
    FAIL();
  } catch (const FormatError& e) {
    // The letters a, b and c take offsets 0 to 2, so the bad byte is at 3.
    EXPECT_EQ(e.message(), "payload: malformed UTF-8 at offset 3");
  }
}

}  // namespace
}  // namespace brimlode::platform
