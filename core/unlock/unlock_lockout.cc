/*
 * Counts failed unlocks, imposes a lockout that doubles with further failures, and stores the
 * count and the end time so that a restart does not clear them. Failures and successes change the
 * state in memory first and then queue the storage work on writes_, which keeps it in call order.
 * restore reads the entries back once and resumes the countdown, which a periodic timer drives
 * through tick. Secure storage errors are swallowed, so the lockout in memory works without the
 * store.
 */
#include "core/unlock/unlock_lockout.h"

#include <algorithm>
#include <charconv>

#include "platform/async/spawn.h"

namespace brimlode::core {

namespace {

using namespace std::chrono_literals;
using platform::DateTime;
using platform::SecretBytes;
using platform::SecureStorage;
using platform::Task;

constexpr std::chrono::seconds kFirstDelay = 30s;
constexpr int kMaxDoublings = 10;

Task<void> ignoringStoreFailure(Task<void> operation) {
  try {
    co_await operation;
  } catch (const platform::SecureStorageError&) {
  }
}

// A failed read gives the same result as a missing entry.
Task<std::optional<std::string>> readIgnoringStoreFailure(SecureStorage& storage, std::string key) {
  std::optional<SecretBytes> value;
  try {
    value = co_await storage.read(std::move(key));
  } catch (const platform::SecureStorageError&) {
  }
  if (!value) co_return std::nullopt;
  co_return std::string(reinterpret_cast<const char*>(value->data()), value->size());
}

// The whole text has to be a number that fits an int. One leading plus is skipped by hand because
// from_chars does not accept it: "+5" gives 5, while "", "+" and "5x" give none.
std::optional<int> parseCount(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const char* begin = text->data();
  const char* end = begin + text->size();
  if (begin != end && *begin == '+') ++begin;
  int count = 0;
  auto [stop, error] = std::from_chars(begin, end, count);
  if (error != std::errc() || stop != end || begin == end) return std::nullopt;
  return count;
}

}  // namespace

std::chrono::seconds unlockLockoutDelay(int failures) {
  // The failure that reaches the threshold costs 30 s, the next 60 s, then 120 s. Ten doublings
  // are the cap, 30 * 1024 = 30720 s or about 8.5 hours, which also keeps the shift small. A count
  // below the threshold still gives 30 s.
  int doublings = std::clamp(failures - kUnlockFailuresBeforeLockout, 0, kMaxDoublings);
  return kFirstDelay * (1 << doublings);
}

Task<void> persistUnlockLockout(SecureStorage& storage, int failedAttempts,
                                std::optional<DateTime> lockoutUntil) {
  co_await ignoringStoreFailure(storage.write(
      kUnlockFailedAttemptsKey, SecretBytes::fromText(std::to_string(failedAttempts))));
  // Without an end time the stored one is left alone; removing it is up to removeEndInTurn and
  // clearUnlockLockout.
  if (lockoutUntil) {
    co_await ignoringStoreFailure(
        storage.write(kUnlockLockoutUntilKey, SecretBytes::fromText(lockoutUntil->toIso8601())));
  }
}

Task<void> clearUnlockLockout(SecureStorage& storage) {
  co_await ignoringStoreFailure(storage.remove(kUnlockFailedAttemptsKey));
  co_await ignoringStoreFailure(storage.remove(kUnlockLockoutUntilKey));
}

UnlockLockout::UnlockLockout(SecureStorage& storage, const platform::Clock& clock,
                             platform::Timers& timers)
    : storage_(storage), clock_(clock), timers_(timers) {}

void UnlockLockout::showOn(std::function<void()> changed, platform::WeakLivenessToken shown) {
  changed_ = std::move(changed);
  shown_ = std::move(shown);
}

void UnlockLockout::notify() const {
  // The token keeps the callback from running once whatever it was shown on is gone.
  if (changed_ && shown_.alive()) changed_();
}

std::string UnlockLockout::countdownText() const {
  if (!remaining_) return {};
  auto seconds = std::chrono::floor<std::chrono::seconds>(*remaining_).count();
  return "Zu viele Fehlversuche. Bitte " + std::to_string(seconds) + "s warten.";
}

// True means that a lockout has just begun. From the threshold on, each further failure starts a
// new one. The storage write is not awaited, so the answer comes at once.
bool UnlockLockout::recordFailure() {
  ++failedAttempts_;
  if (failedAttempts_ < kUnlockFailuresBeforeLockout) {
    writeInTurn(failedAttempts_, lockoutUntil_);
    notify();
    return false;
  }
  startUnlockLockout();
  return true;
}

Task<void> UnlockLockout::recordSuccess() {
  failedAttempts_ = 0;
  // A reset by recovery code succeeds during a running lockout; the new password must open at once.
  countdownTimer_.cancel();
  remaining_.reset();
  lockoutUntil_.reset();
  notify();
  // Going through the queue puts the removal behind writes of earlier failures, which could
  // otherwise bring the old count back.
  co_await writes_.run([this] { return clearUnlockLockout(storage_); });
}

platform::Task<void> UnlockLockout::writesSettled() {
  // An empty action at the end of the queue finishes only after everything queued before it.
  co_await writes_.run([]() -> Task<void> { co_return; });
}

void UnlockLockout::writeInTurn(int failedAttempts, std::optional<DateTime> lockoutUntil) {
  // The values are captured at the time of the call, as the members may have changed by the time
  // the action runs.
  platform::spawn(writes_.run([this, failedAttempts, lockoutUntil] {
    return persistUnlockLockout(storage_, failedAttempts, lockoutUntil);
  }));
}

void UnlockLockout::removeEndInTurn() {
  platform::spawn(writes_.run(
      [this] { return ignoringStoreFailure(storage_.remove(kUnlockLockoutUntilKey)); }));
}

void UnlockLockout::startUnlockLockout() {
  countdownTimer_.cancel();
  std::chrono::microseconds delay = unlockLockoutDelay(failedAttempts_);
  // The absolute end is for storage and a later restart; the running countdown uses the plain
  // duration, so setting the clock does not shift it.
  lockoutUntil_ = DateTime(clock_.nowMicros() + delay.count(), DateTime::Zone::local);
  writeInTurn(failedAttempts_, lockoutUntil_);
  startLockoutCountdown(delay);
}

void UnlockLockout::startLockoutCountdown(std::chrono::microseconds remaining) {
  remaining_ = remaining;
  countdownTimer_ = timers_.startPeriodic(1s, [this] { tick(); });
  notify();
}

void UnlockLockout::tick() {
  // remaining_ has to be set while the timer runs. From 30 s, 29 ticks lead down to 1 s and the
  // thirtieth ends the lockout, so the text does not show 0 s.
  auto seconds = std::chrono::floor<std::chrono::seconds>(*remaining_);
  if (seconds >= 2s) {
    remaining_ = seconds - 1s;
  } else {
    // failedAttempts_ stays, so the next failure leads to a longer lockout rather than a fresh
    // start.
    remaining_.reset();
    lockoutUntil_.reset();
    removeEndInTurn();
    countdownTimer_.cancel();
  }
  notify();
}

Task<void> UnlockLockout::restore() {
  if (restored_) co_return;
  // Set before the first suspension, so that a second call during the reads returns at once.
  restored_ = true;
  // The object may be destroyed while the reads are suspended. The token and the storage reference
  // are therefore locals, and no member is touched again until the token has been checked.
  platform::WeakLivenessToken alive = liveness_.weak();
  SecureStorage& storage = storage_;
  std::optional<std::string> countText =
      co_await readIgnoringStoreFailure(storage, kUnlockFailedAttemptsKey);
  std::optional<std::string> untilText =
      co_await readIgnoringStoreFailure(storage, kUnlockLockoutUntilKey);
  if (!alive.alive()) co_return;
  std::optional<int> count = parseCount(countText);
  if (!count || *count == 0) co_return;
  failedAttempts_ = *count;
  if (!untilText) {
    notify();
    co_return;
  }

  std::optional<DateTime> until = DateTime::parseIso8601(*untilText);
  const int64_t now = clock_.nowMicros();
  // An unreadable end is treated like a past one: the entry goes, but the count stays in force.
  if (!until || until->microsSinceEpoch() <= now) {
    if (!alive.alive()) co_return;
    removeEndInTurn();
    notify();
    co_return;
  }
  // A changed clock or an edited entry must not lock the user out longer than the count asks.
  const int64_t longest = std::chrono::microseconds(unlockLockoutDelay(*count)).count();
  // With a count at the threshold and a stored end two hours away, the wait is cut to 30 s.
  const int64_t remaining = std::min(until->microsSinceEpoch() - now, longest);
  lockoutUntil_ = DateTime(now + remaining, DateTime::Zone::local);
  if (remaining < until->microsSinceEpoch() - now) {
    // Stores the shortened end; otherwise each later restart would measure from the distant one
    // and begin the full delay again.
    writeInTurn(failedAttempts_, lockoutUntil_);
  }
  startLockoutCountdown(std::chrono::microseconds(remaining));
}

}  // namespace brimlode::core
