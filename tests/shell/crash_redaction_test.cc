#include "shell/crash_redaction.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace brimlode::shell {
namespace {

TEST(RedactSensitiveTextTest, EachPatternIsReplacedAndTheRestOfTheTextStays) {
  const std::string base64of32(32, 'A');
  struct Case {
    const char* label;
    std::string text;
    std::string redacted;
  };
  const Case cases[] = {
      {"e-mail", "Login von anna.berg+test@example.co.uk fehlgeschlagen",
       "Login von [email-redacted] fehlgeschlagen"},
      {"JWT", "token eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl abgelaufen",
       "token [jwt-redacted] abgelaufen"},
      {"bearer, any case", "Authorization: bEaReR abc-DEF_1.2 and BEARER\txyz",
       "Authorization: Bearer [redacted] and Bearer [redacted]"},
      {"address and bearer token together",
       "SyncApiException(401): user max@pellix.de sent Bearer s3cr3t.t0ken!",
       "SyncApiException(401): user [email-redacted] sent Bearer [redacted]!"},
      {"31 base64 characters stay", "key " + std::string(31, 'Q') + " end",
       "key " + std::string(31, 'Q') + " end"},
      {"32 base64 characters", "key " + base64of32 + "== end", "key [base64-redacted] end"},
      {"a 40-character hex run is caught by the base64 step",
       "hash " + std::string(40, 'a').replace(0, 20, "0123456789abcdef0123") + ".",
       "hash [base64-redacted]."},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(redactSensitiveText(c.text), c.redacted);
  }
}

TEST(RedactSensitiveTextTest, TextThatIsNoValidUtf8IsStillRedacted) {
  EXPECT_EQ(redactSensitiveText("\xff\xfe mail: a@b.de"), "\xff\xfe mail: [email-redacted]");
}

TEST(StackFingerprintTest, FrameNumbersLocationsAndLinePositionsDoNotChangeIt) {
  const std::string stack =
      "#0 brimlode::core::VaultService::save() (libapp.so+0x1a2b)\n"
      "#1 brimlode::shell::flow (libapp.so+0x77)\n"
      "#2 main (pellix_installer+0x10)\n";
  const std::string fingerprint = stackFingerprint(stack, "FormatException");
  EXPECT_TRUE(std::regex_match(fingerprint, std::regex("[0-9a-f]{64}"))) << fingerprint;
  struct Case {
    const char* label;
    std::string stack;
  };
  const Case same[] = {
      {"other frame numbers",
       "#7 brimlode::core::VaultService::save() (libapp.so+0x1a2b)\n"
       "#8 brimlode::shell::flow (libapp.so+0x77)\n"
       "#9   main (pellix_installer+0x10)\n"},
      {"other parenthesised parts",
       "#0 brimlode::core::VaultService::save(int) (/home/anna/lib/libapp.so+0x9999)\n"
       "#1 brimlode::shell::flow (libapp.so+0x1)\n"
       "#2 main (pellix_installer+0xffff)\n"},
      {"line and column suffixes, blank lines and surrounding white space",
       "\n  #0 brimlode::core::VaultService::save():12:7 (libapp.so+0x1a2b)  \n\n"
       "#1 brimlode::shell::flow:304\n"
       "#2 main (pellix_installer+0x10)"},
  };
  for (const Case& c : same) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(stackFingerprint(c.stack, "FormatException"), fingerprint);
  }
  EXPECT_NE(stackFingerprint(stack, "TypeError"), fingerprint);
  EXPECT_NE(stackFingerprint("#0 brimlode::shell::other (libapp.so+0x1)\n", "FormatException"),
            fingerprint);
}

}  // namespace
}  // namespace brimlode::shell
