/*
 * Keeps usage counters in the preferences and decides from them whether the rating dialog may
 * appear. maybeRequestReview() joins the two halves: isEligible() only reads, requestReview()
 * writes and then opens the dialog. The counters move only if the caller reports first starts and
 * completed actions.
 */
#include "shell/review_prompt.h"

#include "platform/brimlode_exception.h"
#include "platform/date_time.h"

namespace brimlode::shell {

namespace {
constexpr int64_t kMillisPerDay = 86'400'000;
}

std::string ReviewPrompt::now() const {
  return platform::DateTime(clock_.nowMicros(), platform::DateTime::Zone::local).toIso8601();
}

void ReviewPrompt::recordFirstOpen() {
  if (!preferences_.containsKey(kReviewFirstOpenDate)) {
    preferences_.setString(kReviewFirstOpenDate, now());
  }
}

void ReviewPrompt::recordCompletedAction() {
  preferences_.setInt(kReviewActionsCompleted,
                      preferences_.getInt(kReviewActionsCompleted).value_or(0) + 1);
}

std::optional<int64_t> ReviewPrompt::wholeDaysSince(const char* key) {
  std::optional<std::string> stored = preferences_.getString(key);
  if (!stored) return std::nullopt;
  std::optional<platform::DateTime> then = platform::DateTime::parseIso8601(*stored);
  // Unreadable text throws here; isEligible() catches that and answers false.
  if (!then) throw platform::TypeError(std::string(key) + " is no date and time");
  // Floored, so that a date in the future counts as less than no day at all.
  return platform::floorDiv(clock_.nowMs() - then->millisSinceEpoch(), kMillisPerDay);
}

platform::Task<bool> ReviewPrompt::isEligible() {
  try {
    const bool available = co_await dialog_.isAvailable();
    if (!available) co_return false;
    if (preferences_.getBool(kReviewUserReviewed).value_or(false)) co_return false;
    if (preferences_.getInt(kReviewPromptCount).value_or(0) >= kMaximumPrompts) co_return false;
    // A missing date passes this rule and the next one; before the first prompt there is no last
    // date to wait for.
    if (auto days = wholeDaysSince(kReviewFirstOpenDate); days && *days < kMinimumDaysOfUse) {
      co_return false;
    }
    if (auto days = wholeDaysSince(kReviewLastPromptDate); days && *days < kDaysBetweenPrompts) {
      co_return false;
    }
    co_return preferences_.getInt(kReviewActionsCompleted).value_or(0) >= kMinimumActions;
  } catch (...) {
    co_return false;
  }
}

platform::Task<void> ReviewPrompt::requestReview() {
  try {
    // Count and time are written before the dialog is asked for, so a dialog that fails still uses
    // up one of the permitted prompts and starts the waiting time.
    preferences_.setInt(kReviewPromptCount,
                        preferences_.getInt(kReviewPromptCount).value_or(0) + 1);
    preferences_.setString(kReviewLastPromptDate, now());
    co_await dialog_.requestReview();
  } catch (...) {
  }
}

platform::Task<void> ReviewPrompt::maybeRequestReview() {
  const bool eligible = co_await isEligible();
  if (eligible) co_await requestReview();
}

}  // namespace brimlode::shell
