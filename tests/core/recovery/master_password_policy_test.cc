/*
 * Feeds a table of master passwords to checkMasterPasswordPolicy and compares the whole returned
 * list with the expected German messages, then checks which of those messages
 * isBlockingPolicyMessage lets pass.
 */
#include "core/recovery/master_password_policy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace brimlode::core {
namespace {

constexpr const char* kTooShort = "Mindestens 12 Zeichen erforderlich.";
constexpr const char* kAdvice = "Empfehlung: Mindestens 16 Zeichen für optimale Sicherheit.";
constexpr const char* kNoUpper = "Mindestens ein Großbuchstabe erforderlich.";
constexpr const char* kNoLower = "Mindestens ein Kleinbuchstabe erforderlich.";
constexpr const char* kNoDigit = "Mindestens eine Ziffer erforderlich.";

// An empty messages list means the password must draw no message at all, not even the advice.
struct PolicyCase {
  std::string password;
  std::vector<std::string> messages;
};
// Names the case in test listings.
void PrintTo(const PolicyCase& c, std::ostream* out) { *out << '"' << c.password << '"'; }

class MasterPasswordPolicyTest : public testing::TestWithParam<PolicyCase> {};

TEST_P(MasterPasswordPolicyTest, ListsMissedRulesInOrder) {
  // ElementsAreArray also compares positions, so messages in a different order fail just like a
  // missing one.
  EXPECT_THAT(checkMasterPasswordPolicy(GetParam().password),
              testing::ElementsAreArray(GetParam().messages))
      << GetParam().password;
}

// The lengths sit on both sides of the limits: "Abcdefghij1" has 11 characters and is too short,
// "Abcdefghijk1" has 12 and draws only the advice, "Abcdefghijklmno1" has 16 and draws nothing.
// The empty password shows that a failed length rule does not hide the others.
INSTANTIATE_TEST_SUITE_P(
    Table, MasterPasswordPolicyTest,
    testing::Values(PolicyCase{"", {kTooShort, kNoUpper, kNoLower, kNoDigit}},
                    PolicyCase{"Abcdefghij1", {kTooShort}}, PolicyCase{"Abcdefghijk1", {kAdvice}},
                    PolicyCase{"Abcdefghijklmno1", {}},
                    PolicyCase{"abcdefghijklmnop", {kNoUpper, kNoDigit}},
                    PolicyCase{"ABCDEFGHIJKLMNO1", {kNoLower}},
                    // 14 UTF-16 units (26 bytes); umlauts are no ASCII lower-case letters.
                    PolicyCase{"ÄÖÜäöüäöüäöüA1", {kAdvice, kNoLower}}));

TEST(MasterPasswordPolicyTest, OnlyAdviceDoesNotBlock) {
  EXPECT_FALSE(isBlockingPolicyMessage(kAdvice));
  for (const char* message : {kTooShort, kNoUpper, kNoLower, kNoDigit}) {
    EXPECT_TRUE(isBlockingPolicyMessage(message)) << message;
  }
}

}  // namespace
}  // namespace brimlode::core
