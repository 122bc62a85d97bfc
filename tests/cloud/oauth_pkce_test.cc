/*
 * Checks the random OAuth state and PKCE verifier by length, alphabet, uniqueness and spread, and
 * the challenge against a known pair and by its shape.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "cloud/oauth_pkce.h"

namespace brimlode::cloud {
namespace {

TEST(OAuthPkceTest, StateAndVerifierHaveTheirLengthsAndAlphabetsAndDiffer) {
  const std::regex state("^[A-Za-z0-9]{32}$");
  const std::regex verifier("^[A-Za-z0-9._~-]{64}$");
  std::set<std::string> seen;
  std::map<char, int> counts;
  for (int i = 0; i < 200; ++i) {
    std::string s = generateOAuthState();
    std::string v = generatePkceVerifier();
    EXPECT_TRUE(std::regex_match(s, state)) << s;
    EXPECT_TRUE(std::regex_match(v, verifier)) << v;
    seen.insert(s);
    seen.insert(v);
    for (char c : v) ++counts[c];
  }
  // 200 rounds add one state and one verifier each, so a single repeat would make the set smaller
  // than 400.
  EXPECT_EQ(seen.size(), 400u);
  // 12,800 draws over 66 characters: every one comes up, none far from its share (about 194).
  EXPECT_EQ(counts.size(), 66u);
  for (const auto& [c, count] : counts) EXPECT_GT(count, 100) << c;
}

TEST(OAuthPkceTest, TheChallengeIsTheUrlSafeSha256WithoutPadding) {
  // The example of RFC 7636, appendix B.
  EXPECT_EQ(pkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  // SHA-256 gives 256 bits and each character holds 6, so 43 characters are needed (42 would hold
  // 252 bits); the padding sign is dropped.
  const std::regex challenge("^[A-Za-z0-9_-]{43}$");
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(std::regex_match(pkceChallenge(generatePkceVerifier()), challenge));
  }
}

}  // namespace
}  // namespace brimlode::cloud
