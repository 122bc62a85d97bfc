#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/async/fifo_queue.h"
#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/secure_storage.h"

namespace brimlode::core {

// Secure-storage entries of the lockout: the count as decimal text, and the end of a running
// lockout as local ISO-8601 text without zone designator.
inline constexpr char kUnlockFailedAttemptsKey[] = "unlock_failed_attempts";
inline constexpr char kUnlockLockoutUntilKey[] = "unlock_lockout_until";
// The failure that starts the first lockout.
inline constexpr int kUnlockFailuresBeforeLockout = 5;

// The waiting time after `failures` failed unlocks: 30 s × 2^k, k = failures − 5 kept within
// 0..10 (30 s up to 30,720 s).
std::chrono::seconds unlockLockoutDelay(int failures);

// Writes the count and, when an end is given, the lockout end. Store failures are ignored.
platform::Task<void> persistUnlockLockout(platform::SecureStorage& storage, int failedAttempts,
                                          std::optional<platform::DateTime> lockoutUntil);
// Deletes the count, then the lockout end. Store failures are ignored.
platform::Task<void> clearUnlockLockout(platform::SecureStorage& storage);

// The failed-unlock lockout of the unlock screen: counts failed password unlocks, from the fifth
// on refuses further attempts for a waiting time that doubles with each failure, counts the
// waiting time down in whole seconds and keeps count and end in secure storage so that a restart
// neither resets the count nor ends a running lockout. Store failures are ignored; counting and
// the lockout go on in memory.
//
// One lockout lives as long as the services, not as long as one unlock screen: the start screen
// replaces the unlock screen by its progress view while every unlock runs and shows a new one
// when the unlock fails, and the count must not go with the old screen.
class UnlockLockout {
 public:
  // Storage, clock and timers must outlive the lockout.
  UnlockLockout(platform::SecureStorage& storage, const platform::Clock& clock,
                platform::Timers& timers);
  UnlockLockout(const UnlockLockout&) = delete;
  UnlockLockout& operator=(const UnlockLockout&) = delete;

  int failedAttempts() const { return failedAttempts_; }
  // While locked out, unlocking with the password or biometrics is refused.
  bool isLockedOut() const { return remaining_.has_value(); }
  std::optional<std::chrono::microseconds> remaining() const { return remaining_; }
  std::optional<platform::DateTime> lockoutUntil() const { return lockoutUntil_; }
  // "Zu viele Fehlversuche. Bitte " + remaining whole seconds + "s warten."; empty while not
  // locked out.
  std::string countdownText() const;

  // The screen that shows the lockout: `changed` runs after every change of the count or the
  // remaining time while `shown` is alive. Replaces the screen shown before.
  void showOn(std::function<void()> changed, platform::WeakLivenessToken shown);

  // Counts one failed password unlock. Below five failures the count is stored (without waiting)
  // and the answer is false; from the fifth on a lockout for the count starts and the answer is
  // true.
  bool recordFailure();
  // After a successful password unlock or a reset by recovery code: a running lockout ends, the
  // count goes back to 0 and both entries are deleted.
  platform::Task<void> recordSuccess();
  // Reads the stored count and lockout end, the first time an unlock screen starts (later calls
  // find the lockout current): a count that is missing, not an integer or 0 restores nothing; an
  // end in the future resumes the countdown with the time left, but never longer than the delay
  // for the stored count; an unreadable or past end is deleted.
  platform::Task<void> restore();
  // Ends once every store write started so far has ended; the program awaits it before it exits,
  // so that a count or a lockout end is never lost with the process.
  platform::Task<void> writesSettled();

 private:
  // Store writes run one after another in the order they were started: a late write of an older
  // count must never land after a newer one or after the entries were deleted.
  void writeInTurn(int failedAttempts, std::optional<platform::DateTime> lockoutUntil);
  void removeEndInTurn();
  void startUnlockLockout();
  void startLockoutCountdown(std::chrono::microseconds remaining);
  void tick();
  void notify() const;

  platform::SecureStorage& storage_;
  const platform::Clock& clock_;
  platform::Timers& timers_;
  std::function<void()> changed_;
  platform::WeakLivenessToken shown_;
  bool restored_ = false;
  int failedAttempts_ = 0;
  std::optional<platform::DateTime> lockoutUntil_;
  std::optional<std::chrono::microseconds> remaining_;
  platform::TimerHandle countdownTimer_;
  platform::FifoQueue writes_;
  platform::LivenessToken liveness_;
};

}  // namespace brimlode::core
