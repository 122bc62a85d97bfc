/*
 * Checks the password rating from the outside in: first the final score of whole passwords, then
 * the separate text checks and conversions. The yes/no checks share one fixture, because each
 * table row carries a pointer to the function it calls. Scores and repeat patterns are also tried
 * with umlauts and emoji, where bytes, code points and UTF-16 units give different counts.
 */
#include "core/recovery/password_strength.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace brimlode::core {
namespace {

// why is both the name of the case in listings and the text shown when its score is wrong.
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

// A row adds up like this: "Qwer#9Lm" gets one point each for length, mixed case, digit and
// symbol, and loses one for the keyboard window, which leaves 3. "abcdabab" gets one for length
// and loses two, so -1 becomes 0. The last two rows fix the unit of length: counting bytes would
// lift the seven accented letters over the limit of 8, and counting code points would drop the
// four emoji below it.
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

// One row of a yes/no check on a text.
struct CheckCase {
  // The three checks have this exact signature, so they fit one table type without a wrapper.
  bool (*check)(std::string_view);
  std::string text;
  bool expected;
};
void PrintTo(const CheckCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

std::vector<CheckCase> rowsOf(bool (*check)(std::string_view),
                              std::initializer_list<std::pair<std::string, bool>> rows) {
  std::vector<CheckCase> cases;
  // The elements of an initializer_list are const, so each text is copied into its row and the
  // vector does not depend on the list afterwards.
  for (const auto& [text, expected] : rows) cases.push_back({check, text, expected});
  return cases;
}

class TextCheckTest : public testing::TestWithParam<CheckCase> {};
TEST_P(TextCheckTest, Answers) {
  EXPECT_EQ(GetParam().check(GetParam().text), GetParam().expected) << GetParam().text;
}

// The lookup is for a whole word: "passwords" fails although it begins with a listed one.
// "123456!" shows the order of steps at its limit, since stripping digits and symbols from the end
// leaves an empty text.
INSTANTIATE_TEST_SUITE_P(
    CommonPassword, TextCheckTest,
    testing::ValuesIn(rowsOf(isCommonPassword, {{"password", true},
                                                {"PASSWORD", true},
                                                {"p@55w0rd", true},      // leet spelling
                                                {"Sommer2024!!", true},  // suffix stripped
                                                {"M@ster99", true},  // leet, then suffix stripped
                                                {"123qwe", true},
                                                {"hello", false},
                                                {"123456!", false},  // nothing left to look up
                                                {"passwords", false}})));

// A window is four keys long, so "qwe" is too short. It may run along a row or down a column as in
// "1qaz". Only the digit row counts backwards too: "4321" is found, "rewq" is not. That row ends
// in 0, so "7890" matches and "0123" does not.
INSTANTIATE_TEST_SUITE_P(KeyboardSequence, TextCheckTest,
                         testing::ValuesIn(rowsOf(hasKeyboardSequence,
                                                  {{"xxqwerxx", true},
                                                   {"ASDF", true},
                                                   {"zuio", true},
                                                   {"1qaz", true},
                                                   {"hjkl", true},
                                                   {"7890", true},
                                                   {"4321", true},  // reversed digit row
                                                   {"dcba", false},
                                                   {"rewq", false},
                                                   {"0123", false},
                                                   {"qwe", false}})));

// Two things count as a repeat: four equal characters in a row, and a group of two or three
// characters that follows itself directly. Hence "abab" and "abcabc" match, while "abcab" stops
// short of the second group and "abcdabcd" repeats a group of four, which is too long.
INSTANTIATE_TEST_SUITE_P(RepeatPattern, TextCheckTest,
                         testing::ValuesIn(rowsOf(hasRepeatPattern, {{"aaa", false},
                                                                     {"aaaa", true},
                                                                     {"xaaab", false},
                                                                     {"abab", true},
                                                                     {"xyabab", true},
                                                                     {"aabb", false},
                                                                     {"abcabc", true},
                                                                     {"abcab", false},
                                                                     {"abcdabcd", false},
                                                                     {"ääää", true},
                                                                     {"äöäö", true},
                                                                     {"äöü", false}})));

// The input is lower-cased as well, including "Ä". "!" and "1" both become "i", so "P@$$w0rd!"
// ends in an extra "i" and "1337" reads "ieet", not "leet".
TEST(UndoLeetSpeakTest, MapsStandInsBackToLetters) {
  EXPECT_EQ(undoLeetSpeak("P@$$w0rd!"), "passwordi");
  EXPECT_EQ(undoLeetSpeak("1337"), "ieet");
  EXPECT_EQ(undoLeetSpeak("Ä5"), "äs");
}

// Scores outside 0 to 4 take the label of the nearer end, so -1 reads like 0 and 7 like 4.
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
