/*
 * Pins the text form of invitation codes, the key and hash derived from them, and the name a
 * joined vault receives. One test samples generated codes, one sends three spellings of a single
 * code through normalising, key derivation and hashing, and one runs a table of names through
 * sharedVaultName.
 */
#include "sharing/invitation_code.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "sharing/shared_vault_invitation.h"
#include "tests/sharing/shared_vault_keys.h"

namespace brimlode::sharing {
namespace {

std::string hexOf(const platform::SecretBytes& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t byte : testing::bytesOf(bytes)) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

TEST(InvitationCodeTest, CodesAreFourGroupsOfTheAlphabetAndUseEverySymbol) {
  const std::regex form("^[A-HJ-NP-Z2-9]{4}(-[A-HJ-NP-Z2-9]{4}){3}$");
  std::set<char> seen;
  // Ten thousand codes hold 160,000 symbols, about 5,000 for each of the 32, so a symbol that
  // never turns up is one the generator cannot produce, not bad luck.
  for (int i = 0; i < 10'000; ++i) {
    const std::string code = generateInvitationCode();
    ASSERT_TRUE(std::regex_match(code, form)) << code;
    for (char symbol : code) seen.insert(symbol);
  }
  // The dashes were collected with the symbols. What remains is 24 letters (no I, no O) and the
  // digits 2 to 9, which makes 32.
  seen.erase('-');
  EXPECT_EQ(seen.size(), 32u);
}

TEST(InvitationCodeTest, LowerCaseAndUndashedFormsGiveTheSameKeyAndHash) {
  for (const char* code : {"abcd-efgh-jkLm-nPqR", "ABCDEFGHJKLMNPQR", "ABCD-EFGH-JKLM-NPQR"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(normaliseInvitationCode(code), "ABCDEFGHJKLMNPQR");
    EXPECT_EQ(hexOf(deriveInvitationKey(code)),
              "247c2144211e056d392470ed076834bd6b63f5668f4ae758490db6e2431d2a91");
    EXPECT_EQ(invitationCodeHash(code), "fPYpu4Iia/tjVoWe2zQbjzanTYmXxP44Xb723IXFxLs=");
  }
}

TEST(InvitationCodeTest, AJoinedVaultsNameIsTrimmedCutToFiftyUnitsOrTheDefault) {
  const std::string fifty(50, 'x');
  const std::string pile = "\xF0\x9F\x92\xA9";  // one character of two UTF-16 units
  struct Case {
    std::string given;
    std::string kept;
  } cases[] = {
      {"  Team  ", "Team"},
      {"", "Geteilter Tresor"},
      {"   ", "Geteilter Tresor"},
      {std::string(80, 'y'), std::string(50, 'y')},
      {fifty, fifty},
      // 49 units and a character of two: the character does not fit.
      {std::string(49, 'z') + pile, std::string(49, 'z')},
      {std::string(48, 'z') + pile, std::string(48, 'z') + pile},
  };
  for (const Case& c : cases) EXPECT_EQ(sharedVaultName(c.given), c.kept) << c.given;
}

}  // namespace
}  // namespace brimlode::sharing
