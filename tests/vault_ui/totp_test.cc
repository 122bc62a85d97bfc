/*
 * Checks the code calculation against the published RFC 6238 values, then the rules around it:
 * which secrets, digit counts and periods are accepted, how algorithm names are read and how codes
 * are split for display. The countdown ring and the one-second tick are tested here as well. Code
 * tests set a virtual clock as the current one, because currentTotpCode() takes a configuration
 * but no time. The ring gets its time as an argument, and the tick gets its clock in the
 * constructor.
 */
#include "vault_ui/totp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/argument_error.h"
#include "tests/support/virtual_clock.h"
#include "vault_ui/countdown_ring_state.h"
#include "vault_ui/second_tick.h"
#include "vault_ui/totp_code_text.h"

namespace brimlode::vault_ui {
namespace {

using core::TotpConfig;
using testing::VirtualClock;

// The seeds of RFC 6238, Appendix B, in Base32.
constexpr char kSha1Secret[] = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
// 32 bytes need 52 Base32 characters and four padding signs; the 64 bytes below need 103 and one.
// The 20 bytes above fit into 32 characters without padding.
constexpr char kSha256Secret[] = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA====";
constexpr char kSha512Secret[] =
    "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3T"
    "QOJQGEZDGNA=";

// Sets the current clock for the test's lifetime.
class TotpClockTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::setCurrentClock(&clock_); }
  // The clock dies with the fixture, so the global pointer is taken back before a later test could
  // read through it.
  void TearDown() override { platform::setCurrentClock(nullptr); }
  // Assigns a new value to the same object, so the pointer registered in SetUp() stays valid. The
  // clock counts in microseconds.
  void setTime(int64_t seconds) { clock_ = VirtualClock(seconds * 1'000'000); }

  VirtualClock clock_;
};

struct Rfc6238Vector {
  int64_t time;
  const char* sha1;
  const char* sha256;
  const char* sha512;
};

class Rfc6238Test : public TotpClockTest, public ::testing::WithParamInterface<Rfc6238Vector> {};

TEST_P(Rfc6238Test, GivesTheAppendixCodesForAllThreeHashes) {
  const Rfc6238Vector& vector = GetParam();
  setTime(vector.time);
  struct Case {
    const char* secret;
    const char* algorithm;
    const char* code;
  };
  // The third name is in lower case on purpose: both spellings have to select the hash.
  for (const Case& c :
       {Case{kSha1Secret, "SHA1", vector.sha1}, Case{kSha256Secret, "SHA256", vector.sha256},
        Case{kSha512Secret, "sha512", vector.sha512}}) {
    TotpConfig config{.secret = c.secret, .algorithm = c.algorithm, .digits = 8, .period = 30};
    EXPECT_EQ(currentTotpCode(config), c.code) << c.algorithm;
    EXPECT_EQ(currentTotpCodeOrPlaceholder(config), c.code) << c.algorithm;
  }
}

// 07081804 shows that leading zeros are kept. The last time, 20000000000, does not fit into 32
// bits, so a narrower time value would give wrong codes there.
INSTANTIATE_TEST_SUITE_P(
    AppendixB, Rfc6238Test,
    ::testing::Values(Rfc6238Vector{59, "94287082", "46119246", "90693936"},
                      Rfc6238Vector{1111111109, "07081804", "68084774", "25091201"},
                      Rfc6238Vector{1111111111, "14050471", "67062674", "99943326"},
                      Rfc6238Vector{1234567890, "89005924", "91819424", "93441116"},
                      Rfc6238Vector{2000000000, "69279037", "90698825", "38618901"},
                      Rfc6238Vector{20000000000, "65353130", "77737706", "47863826"}));

TEST_F(TotpClockTest, SecretCaseAndPaddingDoNotChangeTheCode) {
  setTime(1111111109);
  std::string lower = kSha1Secret;
  for (char& c : lower) c = static_cast<char>(std::tolower(c));
  EXPECT_EQ(currentTotpCode({.secret = lower, .digits = 8}), "07081804");

  std::string unpadded = kSha256Secret;
  // Cuts at the first padding sign, which removes all four.
  unpadded.erase(unpadded.find('='));
  EXPECT_EQ(currentTotpCode({.secret = unpadded, .algorithm = "SHA256", .digits = 8}), "68084774");
}

TEST(ParseOtpAlgorithm, OnlyTheExactNamesSelectSha2) {
  EXPECT_EQ(parseOtpAlgorithm("SHA256"), OtpAlgorithm::sha256);
  EXPECT_EQ(parseOtpAlgorithm("sha512"), OtpAlgorithm::sha512);
  // Any other text falls back to SHA-1 without an error, also the common spellings with a hyphen.
  for (const char* text : {"SHA-256", "", "SHA1", "md5", "SHA-512"}) {
    EXPECT_EQ(parseOtpAlgorithm(text), OtpAlgorithm::sha1) << text;
  }
}

TEST_F(TotpClockTest, DigitCountsOfZeroOrLessCountAsSixForValueAndPadding) {
  setTime(1111111109);
  // The eight-digit code at this time is 07081804. Its last six digits are 081804, so the zero in
  // front must survive for 0 and -1 just as for 6.
  for (int64_t digits : {6, 0, -1}) {
    EXPECT_EQ(currentTotpCode({.secret = kSha1Secret, .digits = digits}), "081804") << digits;
  }
  // Ten digits are the most that the 31-bit value of a code can fill, as it ends at 2147483647;
  // eleven are refused in the next test.
  EXPECT_EQ(currentTotpCode({.secret = kSha1Secret, .digits = 10}).size(), 10u);
}

TEST_F(TotpClockTest, ACodeThatCannotBeMadeThrowsOrGivesThePlaceholder) {
  setTime(1111111109);
  struct Case {
    const char* what;
    TotpConfig config;
  };
  // Base32 uses A to Z and 2 to 7, so 0, 1, 8 and a blank are invalid. A single "A" carries five
  // bits, less than one byte, and counts as no secret.
  const std::vector<Case> cases = {
      {"digit 1", {.secret = "GEZDGNBVGY1TQOJQ"}},
      {"digit 8", {.secret = "GEZDGNBVGY8TQOJQ"}},
      {"digit 0", {.secret = "GEZDGNBVGY0TQOJQ"}},
      {"blank", {.secret = "GEZD GNBV"}},
      {"empty secret", {.secret = ""}},
      {"no whole byte", {.secret = "A"}},
      {"text after padding", {.secret = "GEZA==GE"}},
      {"period 0", {.secret = kSha1Secret, .period = 0}},
      {"period -30", {.secret = kSha1Secret, .period = -30}},
      {"digits 11", {.secret = kSha1Secret, .digits = 11}},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(currentTotpCode(c.config), platform::ArgumentError) << c.what;
    // The placeholder has six dashes whatever digit count the configuration asks for.
    EXPECT_EQ(currentTotpCodeOrPlaceholder(c.config), "------") << c.what;
  }
}

TEST_F(TotpClockTest, CardAndTileSplitTheCodeInHalves) {
  setTime(59);
  EXPECT_EQ(splitCodeForCard(currentTotpCode({.secret = kSha1Secret, .digits = 8})), "9428 7082");
  EXPECT_EQ(splitCodeForCard("123456"), "123 456");
  // With an odd length the first part is the shorter one: 7 / 2 gives 3, the other four characters
  // follow.
  EXPECT_EQ(splitCodeForCard("1234567"), "123 4567");
  EXPECT_EQ(splitCodeForCard(kTotpPlaceholder), "--- ---");
  // An empty code gives the dashes unsplit, unlike the placeholder passed in above, which is split
  // like a code.
  EXPECT_EQ(splitCodeForCard(""), "------");
  EXPECT_EQ(splitCodeForTile(kTotpPlaceholder), "--- ---");
  EXPECT_EQ(splitCodeForTile("1234"), "12 34");
  // Three characters stay whole on a tile; splitting starts at four, as the line before shows.
  EXPECT_EQ(splitCodeForTile("123"), "123");
}

TEST(TotpCountText, OneCodeElseCodes) {
  EXPECT_EQ(totpCountText(0), "0 Codes");
  EXPECT_EQ(totpCountText(1), "1 Code");
  EXPECT_EQ(totpCountText(2), "2 Codes");
}

TEST(CountdownRingState, CountsThePeriodDownAndWarnsAtFiveSeconds) {
  struct Case {
    int64_t time;
    int64_t remaining;
    const char* color;
  };
  // The remaining time is 30 minus the position in the period: 24 gives 6, 29 gives 1, and 30
  // starts again with 30. Time -1 must count as position 29; the plain % operator would give -1
  // and thus 31 seconds. The colour changes between 6 and 5.
  for (const Case& c : {Case{29, 1, "#FF4444"}, Case{30, 30, "#00DD44"}, Case{24, 6, "#00DD44"},
                        Case{25, 5, "#FF4444"}, Case{0, 30, "#00DD44"}, Case{-1, 1, "#FF4444"}}) {
    std::optional<CountdownRingState> state = CountdownRingState::at(30, c.time);
    ASSERT_TRUE(state) << c.time;
    EXPECT_EQ(state->remaining, c.remaining) << c.time;
    EXPECT_EQ(state->color, c.color) << c.time;
    EXPECT_DOUBLE_EQ(state->fraction, static_cast<double>(c.remaining) / 30) << c.time;
  }
  // A period of zero or less has no position to compute, so there is no state rather than a
  // division by zero.
  EXPECT_FALSE(CountdownRingState::at(0, 10));
  EXPECT_FALSE(CountdownRingState::at(-30, 10));
}

TEST(SecondTick, FiresOnTheNextWholeSecondThenEverySecond) {
  const int64_t start = 1'700'000'000'400'000;  // x.400 s
  VirtualClock clock(start);
  SecondTick tick(clock, clock);
  std::vector<int64_t> firedAt;
  platform::Subscription subscription =
      tick.addListener([&] { firedAt.push_back(clock.nowMicros()); });
  // From x.400 the next whole second is 600 ms away, so after 599 ms nothing may have fired.
  clock.advanceBy(std::chrono::milliseconds(599));
  EXPECT_TRUE(firedAt.empty());
  // The missing millisecond brings the first tick and the two seconds bring two more, all on whole
  // seconds.
  clock.advanceBy(std::chrono::milliseconds(1) + std::chrono::seconds(2));
  EXPECT_EQ(firedAt, (std::vector<int64_t>{start + 600'000, start + 1'600'000, start + 2'600'000}));
}

TEST(SecondTick, StopsWhenDestroyed) {
  VirtualClock clock;
  int ticks = 0;
  {
    SecondTick tick(clock, clock);
    platform::Subscription subscription = tick.addListener([&] { ++ticks; });
    clock.advanceBy(std::chrono::seconds(1));
  }
  clock.advanceBy(std::chrono::seconds(3));
  EXPECT_EQ(ticks, 1);
  // A count of zero shows that the timer itself was cancelled, not merely that its listener was no
  // longer called.
  EXPECT_EQ(clock.pendingTimerCount(), 0u);
}

}  // namespace
}  // namespace brimlode::vault_ui
