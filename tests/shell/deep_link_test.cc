/*
 * Checks how text handed over by the system is turned into an action of the app. A link goes
 * through classifyDeepLink, and the variant it returns is flattened to one string, so a table row
 * can state the whole result. Further tests pin the port rule, the inclusive size limit, the
 * search through program arguments and the scheme given to diagnostics. The functions under test
 * are called with plain values, so the tests need no set-up or order.
 */
#include "shell/deep_link.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>

namespace brimlode::shell {
namespace {

constexpr char kWebHost[] = "cloud.example.test";

// What a link asks for as one text: "oauth <link>", "invite <code>" or "ignored".
std::string classified(std::string_view link, std::string_view webHost = kWebHost) {
  // The variant holds one alternative at a time and get_if yields null for the others, so whatever
  // is neither an OAuth nor an invitation link falls through to "ignored".
  const DeepLinkAction action = classifyDeepLink(link, webHost);
  if (const auto* oauth = std::get_if<OAuthRedirectLink>(&action)) return "oauth " + oauth->link;
  if (const auto* invitation = std::get_if<InvitationCodeLink>(&action)) {
    return "invite " + invitation->code;
  }
  return "ignored";
}

// The label becomes part of the test name, so it must be unique and made of letters and digits.
// The link is a std::string because some rows compute it or hold bytes that are not UTF-8.
struct LinkCase {
  const char* label;
  std::string link;
  std::string expected;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing row would print its
// full link, which can be longer than kMaxDeepLinkBytes.
void PrintTo(const LinkCase& row, std::ostream* out) { *out << row.label; }

class DeepLinkClassificationTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(DeepLinkClassificationTest, TakesWhatTheLinkAsksFor) {
  EXPECT_EQ(classified(GetParam().link), GetParam().expected);
}

// A web OAuth link keeps its path and raw query while scheme and host are swapped, so a%2Fb stays
// escaped. The host must match in full apart from letter case: a suffix, user info or another port
// leads to "ignored". A code is four groups of four ASCII characters joined by hyphens, with its
// case kept. The last row exceeds the limit by its 30-byte prefix.
INSTANTIATE_TEST_SUITE_P(
    Links, DeepLinkClassificationTest,
    ::testing::Values(
        LinkCase{"OwnSchemeOAuthUnchanged", "brimlode://oauth/dropbox?code=A&state=B",
                 "oauth brimlode://oauth/dropbox?code=A&state=B"},
        LinkCase{"WebOAuthRebuilt", "https://cloud.example.test/oauth/dropbox?code=A&state=B",
                 "oauth brimlode://oauth/dropbox?code=A&state=B"},
        LinkCase{"WebOAuthHostInOtherCaseAndRawQuery",
                 "https://CLOUD.Example.test/oauth/gdrive?code=a%2Fb&state=%3D",
                 "oauth brimlode://oauth/gdrive?code=a%2Fb&state=%3D"},
        LinkCase{"WebOAuthOtherHost", "https://other.test/oauth/dropbox?code=A&state=B", "ignored"},
        LinkCase{"WebOAuthHostWithSuffix",
                 "https://cloud.example.test.evil/oauth/dropbox?code=A&state=B", "ignored"},
        LinkCase{"WebOAuthUserInfoBeforeOtherHost",
                 "https://cloud.example.test@evil.test/oauth/dropbox?code=A", "ignored"},
        LinkCase{"WebOAuthOtherPort", "https://cloud.example.test:8443/oauth/dropbox?code=A",
                 "ignored"},
        LinkCase{"WebOAuthPlainHttp", "http://cloud.example.test/oauth/dropbox?code=A", "ignored"},
        LinkCase{"WebPathWithoutOAuthSlash", "https://cloud.example.test/oauthx?code=A", "ignored"},
        LinkCase{"OwnSchemeInvitation", "brimlode://invite/AbCd-1234-efGH-5678",
                 "invite AbCd-1234-efGH-5678"},
        LinkCase{"WebInvitation", "https://cloud.example.test/invite/ABCD-EFGH-IJKL-MNOP",
                 "invite ABCD-EFGH-IJKL-MNOP"},
        LinkCase{"WebInviteAlone", "https://cloud.example.test/invite", "ignored"},
        LinkCase{"WebInviteWithoutCode", "https://cloud.example.test/invite/", "ignored"},
        LinkCase{"OwnSchemeInviteWithoutCode", "brimlode://invite", "ignored"},
        LinkCase{"ThreeGroups", "brimlode://invite/ABCD-EFGH-IJKL", "ignored"},
        LinkCase{"FiveGroups", "brimlode://invite/ABCD-EFGH-IJKL-MNOP-QRST", "ignored"},
        LinkCase{"TrailingCharacter", "brimlode://invite/ABCD-EFGH-IJKL-MNOPQ", "ignored"},
        LinkCase{"NonAsciiLetter", "brimlode://invite/ÄBCD-EFGH-IJKL-MNOP", "ignored"},
        LinkCase{"EscapedSlashInCode", "brimlode://invite/ABCD-EFGH%2FIJKL-MNOP", "ignored"},
        LinkCase{"OtherHostOfTheOwnScheme", "brimlode://other/ABCD-EFGH-IJKL-MNOP", "ignored"},
        LinkCase{"OtherScheme", "file:///etc/passwd", "ignored"},
        LinkCase{"NoUri", "not a link", "ignored"},
        LinkCase{"NotUtf8", std::string("brimlode://oauth/dropbox?code=\xff"), "ignored"},
        LinkCase{"OverEightKiB",
                 "brimlode://oauth/dropbox?code=" + std::string(kMaxDeepLinkBytes, 'A'),
                 "ignored"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(DeepLinkTest, AWebHostWithAPortMatchesOnlyThatPort) {
  EXPECT_EQ(classified("https://127.0.0.1:8443/oauth/onedrive?code=A", "127.0.0.1:8443"),
            "oauth brimlode://oauth/onedrive?code=A");
  // Without a port, https means 443, which differs from the 8443 in the web host.
  EXPECT_EQ(classified("https://127.0.0.1/oauth/onedrive?code=A", "127.0.0.1:8443"), "ignored");
}

TEST(DeepLinkTest, ALinkOfExactlyEightKiBIsStillRead) {
  const std::string prefix = "brimlode://oauth/dropbox?code=";
  // The prefix counts towards the limit: it takes 30 bytes, so kMaxDeepLinkBytes - 30 letters fill
  // the link to exactly the maximum.
  const std::string link = prefix + std::string(kMaxDeepLinkBytes - prefix.size(), 'A');
  EXPECT_EQ(classified(link), "oauth " + link);
}

TEST(DeepLinkTest, TheInitialLinkIsTheFirstArgumentOfEitherScheme) {
  // The search looks at the scheme in any letter case and returns the argument unchanged. It does
  // not check the code, as "invite/x" is returned too; that is left to classification.
  EXPECT_EQ(linkAmongArguments({"--verbose", "mailto:a@b.test", "BRIMLODE://invite/x",
                                "https://cloud.example.test/"}),
            "BRIMLODE://invite/x");
  EXPECT_EQ(linkAmongArguments({"https://cloud.example.test/invite/x"}),
            "https://cloud.example.test/invite/x");
  // The scheme has to start the argument; a path that merely contains it does not count.
  EXPECT_EQ(linkAmongArguments({"/home/user/brimlode://x", "file:///tmp/x"}), std::nullopt);
  EXPECT_EQ(linkAmongArguments({}), std::nullopt);
}

TEST(DeepLinkTest, TheDiagnosticsSchemeIsLowerCaseAndNothingForNoLink) {
  // Just the scheme is returned, so the query with its code stays out of the diagnostics.
  EXPECT_EQ(deepLinkScheme("BrimLode://oauth/dropbox?code=secret"), "brimlode");
  EXPECT_EQ(deepLinkScheme("no link"), std::nullopt);
}

}  // namespace
}  // namespace brimlode::shell
