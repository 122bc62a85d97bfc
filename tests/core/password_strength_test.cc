/*
 * Tables of passwords and texts for the strength score and for the detectors of common passwords,
 * keyboard sequences and repeats. The score table covers how points and deductions add up, and the
 * detector tables below fix the border of each rule by itself. A change to a detector can
 * therefore show up in two places: its own table and a score that includes its deduction.
 */
#include "core/password_strength.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace brimlode::core {
namespace {

// The reason serves twice: as the name in test listings and as the message of a failed check.
struct StrengthCase {
  std::string password;
  int score;
  const char* why;
};
// Names the case in test listings.
void PrintTo(const StrengthCase& c, std::ostream* out) { *out << c.why; }

class PasswordStrengthTest : public testing::TestWithParam<StrengthCase> {};

TEST_P(PasswordStrengthTest, RatesPassword) {
  EXPECT_EQ(passwordStrength(GetParam().password), GetParam().score) << GetParam().why;
}

// The points can be followed in "Qwer#9Lm": one each for 8 characters, mixed case, a digit and a
// symbol make 4, and the keyboard window takes one away, leaving 3. "ASDFxyxy12" gets 3 points for
// length, case and digits and loses 2. "abcdabab" has 1 point and loses 2, so -1 becomes 0. A
// listed word ends at 1 even when its length and character classes would earn 4. Length counts
// UTF-16 units: 7 stay below the first length point, 8 reach it.
INSTANTIATE_TEST_SUITE_P(
    Table, PasswordStrengthTest,
    testing::Values(
        StrengthCase{"", 0, "empty"}, StrengthCase{"a", 0, "single letter"},
        StrengthCase{"abcdefgh", 0, "length point minus the alphabet window"},
        StrengthCase{"Password1!", 1, "listed word, capitalised, digit and symbol"},
        StrengthCase{"Sommer2024!!", 1, "listed word with a year and two exclamation marks"},
        StrengthCase{"P@ssw0rd", 1, "listed word in leet spelling"},
        StrengthCase{"Dragon1!", 1, "listed word once its suffix is stripped"},
        StrengthCase{"Tk9#mQ2$vL7!xR4&", 4, "16 characters of all classes, raw score 5"},
        StrengthCase{"Tk9mQ2vL7xR4wZp", 3, "15 characters: one length point only"},
        StrengthCase{"Tk9mQ2vL7xR4wZpN", 4, "16 characters: second length point"},
        StrengthCase{"Qwer#9Lm", 3, "keyboard window costs one point"},
        StrengthCase{"Q7#Q7#wk", 3, "repeated three-character group costs one point"},
        StrengthCase{"ASDFxyxy12", 1, "keyboard window and repeat cost a point each"},
        StrengthCase{"abcdabab", 0, "raw score below 0 is clamped"},
        StrengthCase{"äöüßéèê", 0, "7 UTF-16 units although 14 bytes"},
        StrengthCase{"\U0001F600\U0001F63A\U0001F680\U0001F30D", 1,
                     "4 characters outside the BMP are 8 UTF-16 units"}));

// Shared by the three detector suites below, which differ only in the function they call.
struct TruthCase {
  std::string text;
  bool expected;
};
// The quotes make the limits of the text visible in listings. GoogleTest finds this overload
// because it is in the namespace of the type.
void PrintTo(const TruthCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class CommonPasswordTest : public testing::TestWithParam<TruthCase> {};
TEST_P(CommonPasswordTest, Detects) {
  EXPECT_EQ(isCommonPassword(GetParam().text), GetParam().expected) << GetParam().text;
}
// The whole remaining word must be on the list: "passwords" is not found although it starts with a
// listed word. Case does not matter. Stripping the suffix turns "Sommer2024!!" into "sommer", but
// takes everything from "123456!", so there is no word to compare.
INSTANTIATE_TEST_SUITE_P(Table, CommonPasswordTest,
                         testing::Values(TruthCase{"password", true}, TruthCase{"PASSWORD", true},
                                         TruthCase{"p@55w0rd", true},      // leet spelling
                                         TruthCase{"Sommer2024!!", true},  // suffix stripped
                                         TruthCase{"M@ster99", true},  // leet, then suffix stripped
                                         TruthCase{"123qwe", true}, TruthCase{"hello", false},
                                         TruthCase{"123456!", false},  // nothing left to look up
                                         TruthCase{"passwords", false}));

class KeyboardSequenceTest : public testing::TestWithParam<TruthCase> {};
TEST_P(KeyboardSequenceTest, Detects) {
  EXPECT_EQ(hasKeyboardSequence(GetParam().text), GetParam().expected) << GetParam().text;
}
// A window has four characters, so "qwe" is too short, and it may lie anywhere in the text, as in
// "xxqwerxx". Rows and columns both count, "zuio" being from a German layout. Zero follows nine,
// so "7890" is a sequence and "0123" is not. Backwards, "4321" is found, but "rewq" and "dcba" are
// not.
INSTANTIATE_TEST_SUITE_P(Table, KeyboardSequenceTest,
                         testing::Values(TruthCase{"xxqwerxx", true}, TruthCase{"ASDF", true},
                                         TruthCase{"zuio", true}, TruthCase{"1qaz", true},
                                         TruthCase{"hjkl", true}, TruthCase{"7890", true},
                                         TruthCase{"4321", true},  // reversed digit row
                                         TruthCase{"dcba", false}, TruthCase{"rewq", false},
                                         TruthCase{"0123", false}, TruthCase{"qwe", false}));

class RepeatPatternTest : public testing::TestWithParam<TruthCase> {};
TEST_P(RepeatPatternTest, Detects) {
  EXPECT_EQ(hasRepeatPattern(GetParam().text), GetParam().expected) << GetParam().text;
}
// A single character must occur four times in a row, and a group of two or three characters must
// follow itself directly. "abcabc" fits, "abcab" breaks off too early, and the group of four in
// "abcdabcd" is too long. Characters are compared, not bytes: in UTF-8 "äöäö" would be a repeated
// group of four bytes.
INSTANTIATE_TEST_SUITE_P(Table, RepeatPatternTest,
                         testing::Values(TruthCase{"aaa", false}, TruthCase{"aaaa", true},
                                         TruthCase{"xaaab", false}, TruthCase{"abab", true},
                                         TruthCase{"xyabab", true}, TruthCase{"aabb", false},
                                         TruthCase{"abcabc", true}, TruthCase{"abcab", false},
                                         TruthCase{"abcdabcd", false}, TruthCase{"ääää", true},
                                         TruthCase{"äöäö", true}, TruthCase{"äöü", false}));

// The text is also put in lower case, including letters outside ASCII such as Ä. Digits are
// replaced wherever they occur, so the pure number "1337" becomes "ieet".
TEST(UndoLeetSpeakTest, MapsStandInsBackToLetters) {
  EXPECT_EQ(undoLeetSpeak("P@$$w0rd!"), "passwordi");
  EXPECT_EQ(undoLeetSpeak("1337"), "ieet");
  EXPECT_EQ(undoLeetSpeak("Ä5"), "äs");
}

// Scores outside 0 to 4 take the label of the nearest end: -1 reads like 0, and 7 like 4.
TEST(StrengthLabelTest, NamesClampedScores) {
  EXPECT_EQ(strengthLabel(-1), "Kein Passwort");
  EXPECT_EQ(strengthLabel(0), "Kein Passwort");
  EXPECT_EQ(strengthLabel(1), "Schwach");
  EXPECT_EQ(strengthLabel(2), "Mittel");
  EXPECT_EQ(strengthLabel(3), "Stark");
  EXPECT_EQ(strengthLabel(4), "Sehr stark");
  EXPECT_EQ(strengthLabel(7), "Sehr stark");
}

}  // namespace
}  // namespace brimlode::core
