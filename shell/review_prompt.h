#pragma once

#include <cstdint>

#include "platform/async/task.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "shell/review_dialog.h"

namespace brimlode::shell {

inline constexpr char kReviewFirstOpenDate[] = "review_first_open_date";
inline constexpr char kReviewPromptCount[] = "review_prompt_count";
inline constexpr char kReviewLastPromptDate[] = "review_last_prompt_date";
inline constexpr char kReviewUserReviewed[] = "review_user_reviewed";
inline constexpr char kReviewActionsCompleted[] = "review_actions_completed";

// Decides when to ask, through the platform's review dialog, for a rating: only after some days
// of use and enough completed actions, at most three times and not within 30 days of the last.
// Its counters live in the preferences, written at once.
class ReviewPrompt {
 public:
  static constexpr int64_t kMinimumDaysOfUse = 3;
  static constexpr int64_t kDaysBetweenPrompts = 30;
  static constexpr int64_t kMaximumPrompts = 3;
  static constexpr int64_t kMinimumActions = 10;

  // All three must outlive the prompt.
  ReviewPrompt(platform::Preferences& preferences, const platform::Clock& clock,
               ReviewDialog& dialog)
      : preferences_(preferences), clock_(clock), dialog_(dialog) {}

  // Stores the current local date and time as the first start, unless one is stored.
  void recordFirstOpen();
  void recordCompletedAction();
  // False at the first rule that fails, and on any failure while checking.
  platform::Task<bool> isEligible();
  // Counts the prompt, stores its time, then shows the dialog; swallows every failure.
  platform::Task<void> requestReview();
  platform::Task<void> maybeRequestReview();

 private:
  // Whole days since the stored date and time; none when it is absent.
  std::optional<int64_t> wholeDaysSince(const char* key);
  std::string now() const;

  platform::Preferences& preferences_;
  const platform::Clock& clock_;
  ReviewDialog& dialog_;
};

}  // namespace brimlode::shell
