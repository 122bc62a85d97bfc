/*
 * Checks the password generator's functions without a screen: lengths, guaranteed characters,
 * exclusions, refusals with their texts, the evenness of the random draw and the short charset
 * summary. The output is random, so the tests check properties that hold for any result and repeat
 * the draw where one lucky result could hide an error. The evenness test compares character counts
 * with a statistical limit that is computed here.
 */
#include "vault_ui/password_generator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string_view>

#include "core/records/exceptions.h"

namespace brimlode::vault_ui {
namespace {

using core::GeneratorOptions;

// These must match the generator's own sets, since the counts below rely on them. They hold 26,
// 26, 10 and 26 characters, 88 together, in the class order that charsetSummary also uses.
constexpr std::array<std::string_view, 4> kClasses = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                                      "abcdefghijklmnopqrstuvwxyz", "0123456789",
                                                      "!@#$%^&*()_+-=[]{}|;:,.<>?"};

size_t countIn(std::string_view password, std::string_view characters) {
  size_t count = 0;
  for (char c : password) count += characters.find(c) != std::string_view::npos ? 1 : 0;
  return count;
}

TEST(GeneratePassword, LengthFourHoldsOneCharacterOfEachClass) {
  // Repeated because a plain draw of four from all 88 characters would also give one of each class
  // in about 7 % of the cases.
  for (int i = 0; i < 10'000; ++i) {
    std::string password = generatePassword({.length = 4});
    ASSERT_EQ(password.size(), 4u);
    for (std::string_view characters : kClasses) {
      ASSERT_EQ(countIn(password, characters), 1u) << password;
    }
  }
}

TEST(GeneratePassword, ExcludedCharactersNeverAppear) {
  // The longest password gives a forgotten exclusion the best chance to show: five of 88
  // characters would turn up about seven times in 128 places.
  std::string password = generatePassword({.length = 128, .excludeChars = "0OlI1"});
  EXPECT_EQ(password.size(), 128u);
  EXPECT_EQ(password.find_first_of("0OlI1"), std::string::npos) << password;

  // With every capital excluded the class gives no guaranteed character either.
  for (int i = 0; i < 200; ++i) {
    password = generatePassword({.length = 4,
                                 .uppercase = true,
                                 .lowercase = true,
                                 .digits = false,
                                 .symbols = false,
                                 .excludeChars = std::string(kClasses[0])});
    ASSERT_EQ(countIn(password, kClasses[0]), 0u) << password;
    // The uppercase class is on but empty, so lowercase has to supply all four characters.
    ASSERT_EQ(countIn(password, kClasses[1]), 4u) << password;
  }
}

TEST(GeneratePassword, RefusesOptionsThatGiveNoPasswordWithTheirTexts) {
  GeneratorOptions allOff{
      .uppercase = false, .lowercase = false, .digits = false, .symbols = false};
  // One class is on, but nothing is left in it. The pool is as empty as with all classes off,
  // hence the same text.
  GeneratorOptions onlyExcludedDigits{.uppercase = false,
                                      .lowercase = false,
                                      .digits = true,
                                      .symbols = false,
                                      .excludeChars = "0123456789"};
  struct Case {
    GeneratorOptions options;
    const char* message;
  };
  // 3 and 129 lie just outside the accepted range of 4 to 128. The upper limit itself is tried
  // after the loop.
  const std::vector<Case> cases = {
      {{.length = 3}, "Passwortlänge muss mindestens 4 Zeichen betragen."},
      {{.length = 129}, "Passwortlänge darf maximal 128 Zeichen betragen."},
      {allOff, "Mindestens ein Zeichensatz muss aktiviert sein."},
      {onlyExcludedDigits, "Mindestens ein Zeichensatz muss aktiviert sein."},
      // The pool is checked before the length.
      {GeneratorOptions{
           .length = 2, .uppercase = false, .lowercase = false, .digits = false, .symbols = false},
       "Mindestens ein Zeichensatz muss aktiviert sein."},
  };
  for (const Case& c : cases) {
    try {
      generatePassword(c.options);
      // Reached when nothing was thrown; without it a call that wrongly succeeds would pass
      // unnoticed.
      ADD_FAILURE() << "no failure for " << c.message;
    } catch (const core::PasswordGeneratorException& error) {
      EXPECT_EQ(error.message(), c.message);
    }
  }
  EXPECT_EQ(generatePassword({.length = 128}).size(), 128u);
}

// The chi-squared value that a fair generator exceeds once in ten million runs (the
// Wilson-Hilferty approximation, z = 5.2): a test run never fails by chance, while the bias of
// a modulo over random bytes (about 10 % between characters) lies far above it.
double chiSquaredLimit(size_t degreesOfFreedom) {
  const double k = static_cast<double>(degreesOfFreedom);
  const double spread = std::sqrt(2.0 / (9.0 * k));
  // For the ten digits k is 9, which gives a limit of about 51.8; for a class of 26 characters k
  // is 25 and the limit about 81.3.
  return k * std::pow(1.0 - 2.0 / (9.0 * k) + 5.2 * spread, 3);
}

TEST(GeneratePassword, CharactersAreEquallyLikelyWithinEachClass) {
  // Counted over 400,000 characters. The comparison stays within a class because the guaranteed
  // characters shift the shares between classes: a digit is more frequent than a letter even in a
  // fair generator.
  std::map<char, int64_t> counts;
  for (int i = 0; i < 20'000; ++i) {
    for (char c : generatePassword({.length = 20})) ++counts[c];
  }
  for (std::string_view characters : kClasses) {
    int64_t total = 0;
    // Reading counts[c] adds a zero for a character that was never drawn, so a missing character
    // enters the sum with its full deviation.
    for (char c : characters) total += counts[c];
    double expected = static_cast<double>(total) / static_cast<double>(characters.size());
    double chiSquared = 0;
    for (char c : characters) {
      double deviation = static_cast<double>(counts[c]) - expected;
      chiSquared += deviation * deviation / expected;
    }
    // The class total is fixed by the counts themselves, so one degree of freedom is lost: 9 for
    // digits, 25 for the others.
    EXPECT_LT(chiSquared, chiSquaredLimit(characters.size() - 1)) << characters;
  }
}

TEST(UniformBelow, StaysBelowTheBoundAndRefusesZero) {
  // Zero is the one value below 1. Below 0 there is none, so that bound has to throw instead of
  // returning something.
  EXPECT_EQ(uniformBelow(1), 0u);
  for (int i = 0; i < 1000; ++i) ASSERT_LT(uniformBelow(3), 3u);
  EXPECT_ANY_THROW(uniformBelow(0));
}

TEST(CharsetSummary, OneCharacterPerClassInClassOrder) {
  EXPECT_EQ(charsetSummary({}), "Aa9!");
  // A class that is off leaves a hyphen in its place, so the positions stay fixed: without
  // uppercase and symbols, "Aa9!" becomes "-a9-".
  EXPECT_EQ(charsetSummary({.uppercase = false, .symbols = false}), "-a9-");
  EXPECT_EQ(charsetSummary({.uppercase = false, .lowercase = false, .symbols = false}), "--9-");
}

}  // namespace
}  // namespace brimlode::vault_ui
