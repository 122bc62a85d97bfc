/*
 * Checks when the app may ask for a review and what it writes down when it does. The rules read
 * from a preferences file in a temporary folder, and both the time and the platform's dialog are
 * under the test's control. A parameterised suite alters one fact about a qualifying user per row,
 * while the plain tests run the recording methods and then read the preferences back.
 */
#include "shell/review_prompt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/date_time.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::shell {
namespace {

// The microseconds of one day: 86,400 seconds times 1,000,000.
constexpr int64_t kDayMicros = 86'400'000'000;

// A platform review dialog the test makes available or not.
class FakeReviewDialog final : public ReviewDialog {
 public:
  platform::Task<bool> isAvailable() override { co_return available; }
  platform::Task<void> requestReview() override {
    ++shown;
    co_return;
  }
  bool available = true;
  int shown = 0;
};

class ReviewPromptTest : public ::testing::Test {
 public:
  // The local date and time `days` (and `extraMicros`) before now.
  std::string daysAgo(int64_t days, int64_t extraMicros = 0) const {
    // extraMicros moves the date further back, so a negative value brings it closer. daysAgo(30,
    // -1000) lies 30 days less one millisecond in the past, just short of the full period.
    return platform::DateTime(clock_.nowMicros() - days * kDayMicros - extraMicros,
                              platform::DateTime::Zone::local)
        .toIso8601();
  }

 protected:
  bool eligible() { return brimlode::testing::runUntilComplete(prompt_.isEligible()); }

  brimlode::testing::TempDir store_;
  platform::Preferences preferences_{store_.path() / "preferences.json"};
  brimlode::testing::VirtualClock clock_;
  FakeReviewDialog dialog_;
  // Built from the preferences, the clock and the dialog, so it has to be declared after them.
  ReviewPrompt prompt_{preferences_, clock_, dialog_};
};

// One row of the rules: a change to the qualifying user and the answer expected after it.
struct EligibilityCase {
  const char* label;
  std::function<void(platform::Preferences&, const ReviewPromptTest&)> arrange;
  bool eligible;
};

class ReviewEligibilityTest : public ReviewPromptTest,
                              public ::testing::WithParamInterface<EligibilityCase> {};

// Every row starts from a user who qualifies: 10 actions, first opened 40 days ago.
TEST_P(ReviewEligibilityTest, FollowsTheRulesInOrder) {
  preferences_.setInt(kReviewActionsCompleted, 10);
  preferences_.setString(kReviewFirstOpenDate, daysAgo(40));
  // Runs after the defaults are in place, so a row can overwrite or remove one of them while the
  // rest still qualify.
  GetParam().arrange(preferences_, *this);
  EXPECT_EQ(eligible(), GetParam().eligible);
}

// The rows sit on both sides of each limit: 2 earlier prompts pass and 3 do not, 30 days since the
// last prompt pass and one millisecond less does not, and the same goes for 3 days since the first
// opening and for 10 actions against 9. A prompt count that is not a number blocks the request and
// does not count as zero.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReviewEligibilityTest,
    ::testing::Values(
        EligibilityCase{"Qualified", [](auto&, auto&) {}, true},
        EligibilityCase{"ThreePrompts", [](auto& p, auto&) { p.setInt(kReviewPromptCount, 3); },
                        false},
        EligibilityCase{"TwoPrompts", [](auto& p, auto&) { p.setInt(kReviewPromptCount, 2); },
                        true},
        EligibilityCase{"PromptedTwentyNineDaysAgo",
                        [](auto& p, auto& t) { p.setString(kReviewLastPromptDate, t.daysAgo(29)); },
                        false},
        EligibilityCase{
            "PromptedJustUnderThirtyDaysAgo",
            [](auto& p, auto& t) { p.setString(kReviewLastPromptDate, t.daysAgo(30, -1000)); },
            false},
        EligibilityCase{"PromptedThirtyDaysAgo",
                        [](auto& p, auto& t) { p.setString(kReviewLastPromptDate, t.daysAgo(30)); },
                        true},
        EligibilityCase{
            "FirstOpenedUnderThreeDaysAgo",
            [](auto& p, auto& t) { p.setString(kReviewFirstOpenDate, t.daysAgo(3, -1000)); },
            false},
        EligibilityCase{"FirstOpenedThreeDaysAgo",
                        [](auto& p, auto& t) { p.setString(kReviewFirstOpenDate, t.daysAgo(3)); },
                        true},
        EligibilityCase{"NineActions", [](auto& p, auto&) { p.setInt(kReviewActionsCompleted, 9); },
                        false},
        EligibilityCase{"NoActions", [](auto& p, auto&) { p.remove(kReviewActionsCompleted); },
                        false},
        EligibilityCase{"Reviewed", [](auto& p, auto&) { p.setBool(kReviewUserReviewed, true); },
                        false},
        EligibilityCase{"UnreadableCount",
                        [](auto& p, auto&) { p.setString(kReviewPromptCount, "zwei"); }, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ReviewPromptTest, WithoutThePlatformDialogNeverEligibleAndOnlyActionsCount) {
  dialog_.available = false;
  prompt_.recordFirstOpen();
  // With 12 actions and 40 days this user meets the limits, so the missing dialog is all that
  // stands in the way. The attempt must also leave no trace of a prompt, as that would delay a
  // later real one.
  for (int action = 0; action < 12; ++action) prompt_.recordCompletedAction();
  clock_.advanceBy(std::chrono::hours(24 * 40));

  brimlode::testing::runUntilComplete(prompt_.maybeRequestReview());

  EXPECT_FALSE(eligible());
  EXPECT_EQ(dialog_.shown, 0);
  EXPECT_EQ(preferences_.getInt(kReviewActionsCompleted), 12);
  EXPECT_FALSE(preferences_.containsKey(kReviewPromptCount));
  EXPECT_FALSE(preferences_.containsKey(kReviewLastPromptDate));
}

TEST_F(ReviewPromptTest, APromptIsCountedDatedAndBlocksTheNextThirtyDays) {
  // No date of a first opening is set here, and the prompt still appears: a missing date does not
  // block it.
  preferences_.setInt(kReviewActionsCompleted, 10);
  brimlode::testing::runUntilComplete(prompt_.maybeRequestReview());

  EXPECT_EQ(dialog_.shown, 1);
  EXPECT_EQ(preferences_.getInt(kReviewPromptCount), 1);
  // The clock has not moved since the prompt, so daysAgo(0) gives exactly the text that was
  // stored.
  EXPECT_EQ(preferences_.getString(kReviewLastPromptDate), daysAgo(0));
  // One earlier prompt is within the limit of the count; it is the date of today that blocks the
  // next request.
  EXPECT_FALSE(eligible());
}

TEST_F(ReviewPromptTest, TheFirstOpenIsRecordedOnceAsALocalDateAndTime) {
  prompt_.recordFirstOpen();
  const std::optional<std::string> first = preferences_.getString(kReviewFirstOpenDate);
  ASSERT_TRUE(first.has_value());
  std::optional<platform::DateTime> parsed = platform::DateTime::parseIso8601(*first);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_FALSE(parsed->isUtc());
  // The text keeps the microseconds, so parsing it gives back the very moment of the clock.
  EXPECT_EQ(parsed->microsSinceEpoch(), clock_.nowMicros());

  // Moves the clock so that a second recording would produce a different text if it overwrote the
  // first.
  clock_.advanceBy(std::chrono::hours(50));
  prompt_.recordFirstOpen();
  EXPECT_EQ(preferences_.getString(kReviewFirstOpenDate), first);
}

}  // namespace
}  // namespace brimlode::shell
