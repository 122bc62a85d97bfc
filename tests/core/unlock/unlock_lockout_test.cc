/*
 * Checks the lockout after failed unlocks: when it starts, how long it lasts, what it shows and
 * what survives a restart. Time comes from a virtual clock that the tests advance, and the count
 * and the lockout end are kept in an in-memory store under two keys, which the tests read or fill
 * directly. A restart is played by building a new lockout object over the same clock and store;
 * the stored state only returns once restore() has run.
 */
#include "core/unlock/unlock_lockout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <coroutine>
#include <memory>
#include <vector>

#include "platform/memory_secure_storage.h"
#include "tests/platform/secure_storage_contract.h"
#include "tests/support/main_loop.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::core {
namespace {

using namespace std::chrono_literals;
using platform::DateTime;
using testing::readAllTexts;
using testing::readText;
using testing::runUntilComplete;
using testing::writeText;
using Entries = std::map<std::string, std::string>;

// The clock and the store are declared before the lockout, so they are destroyed after it and its
// references stay valid to the end.
class UnlockLockoutTest : public ::testing::Test {
 protected:
  UnlockLockoutTest() { restart(); }

  // A new screen (or a new program run) over the same store and clock.
  void restart() {
    // Emptied so that the list holds only what the new object reports. restore() is left to the
    // test, since some tests change the store first.
    shown_.clear();
    lockout_ = std::make_unique<UnlockLockout>(storage_, clock_, clock_);
    lockout_->showOn(
        [this] {
          if (lockout_->isLockedOut()) shown_.push_back(lockout_->countdownText());
        },
        screen_.weak());
  }
  void fail(int times) {
    for (int i = 0; i < times; ++i) lockout_->recordFailure();
  }
  std::string isoIn(std::chrono::microseconds fromNow) const {
    return DateTime(clock_.nowMicros() + fromNow.count(), DateTime::Zone::local).toIso8601();
  }
  // Lets a running lockout run out.
  void waitOut() {
    // Rounded up to whole milliseconds, because rounding down could stop just short of the end.
    // The ASSERT below leaves only this helper; the calling test goes on.
    if (lockout_->isLockedOut())
      clock_.advanceBy(std::chrono::ceil<std::chrono::milliseconds>(*lockout_->remaining()));
    ASSERT_FALSE(lockout_->isLockedOut());
  }

  testing::VirtualClock clock_;
  platform::MemorySecureStorage storage_;
  std::unique_ptr<UnlockLockout> lockout_;
  std::vector<std::string> shown_;
  platform::LivenessToken screen_;
};

// A store whose writes wait until the test lets them go, in any order it likes.
class HeldWritesStorage : public platform::SecureStorage {
 public:
  platform::Task<std::optional<platform::SecretBytes>> read(std::string key) override {
    return entries_.read(std::move(key));
  }
  platform::Task<void> write(std::string key, platform::SecretBytes value) override {
    // The write is suspended before it touches the store, so a held write has no visible effect.
    // Key and value are taken by value and therefore live in the coroutine frame while it waits.
    co_await Hold{held_};
    co_await entries_.write(std::move(key), std::move(value));
  }
  platform::Task<void> remove(std::string key) override { return entries_.remove(std::move(key)); }
  platform::Task<std::map<std::string, platform::SecretBytes>> readAll() override {
    return entries_.readAll();
  }
  size_t heldCount() const { return held_.size(); }
  // Lets the newest held write go on, then runs what became ready.
  void releaseNewest() {
    // Taken off the list before resuming, because the resumed code may start the next write and
    // push its handle; popping afterwards would drop that one.
    std::coroutine_handle<> newest = held_.back();
    held_.pop_back();
    newest.resume();
    testing::drainMainContext();
  }

 private:
  // Never ready, so each write that awaits it suspends and leaves its handle at the back of the
  // list.
  struct Hold {
    std::vector<std::coroutine_handle<>>& held;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) { held.push_back(waiting); }
    void await_resume() const noexcept {}
  };
  platform::MemorySecureStorage entries_;
  std::vector<std::coroutine_handle<>> held_;
};

TEST(UnlockLockoutWritesTest, SlowWritesLandInOrderAndTheProgramCanWaitForThem) {
  testing::VirtualClock clock;
  HeldWritesStorage storage;
  UnlockLockout lockout(storage, clock, clock);
  for (int i = 0; i < 5; ++i) lockout.recordFailure();
  testing::drainMainContext();
  // Started while a write is still held, so it must stay open until the last one has landed.
  auto settled = testing::startTracked(lockout.writesSettled());
  int released = 0;
  // Releasing the newest first would put the counts in the wrong order if all writes were started
  // at once: count 1 would land last and overwrite 5. The stored "5" at the end shows that each
  // write waits for the one before.
  while (storage.heldCount() > 0) {
    EXPECT_FALSE(settled->done);
    storage.releaseNewest();
    ++released;
  }
  EXPECT_EQ(released, 6) << "four counts, then the fifth count and the lockout end";
  EXPECT_TRUE(settled->done);
  EXPECT_EQ(readText(storage, "unlock_failed_attempts"), "5");
  EXPECT_EQ(readText(storage, "unlock_lockout_until"), lockout.lockoutUntil()->toIso8601());
}

TEST(UnlockLockoutDelayTest, DoublesFromTheFifthFailureUpToTheCap) {
  // From the fifth failure on the delay is 30 s doubled once per further failure: 8 failures give
  // 30 * 2 * 2 * 2 = 240 s. It stops growing at 15 failures with 30 * 1024 = 30720 s. The count of
  // 1000 would overflow a delay computed by plain doubling.
  const std::pair<int, std::chrono::seconds> cases[] = {
      {0, 30s},    {4, 30s},     {5, 30s},     {6, 60s},     {7, 120s},
      {8, 240s},   {9, 480s},    {10, 960s},   {11, 1920s},  {12, 3840s},
      {13, 7680s}, {14, 15360s}, {15, 30720s}, {16, 30720s}, {1000, 30720s}};
  for (const auto& [failures, delay] : cases) {
    EXPECT_EQ(unlockLockoutDelay(failures), delay) << failures;
  }
}

TEST_F(UnlockLockoutTest, FourFailuresAreStoredWithoutLockoutAndTheFifthLocksOut) {
  for (int i = 1; i <= 4; ++i) {
    EXPECT_FALSE(lockout_->recordFailure());
    EXPECT_FALSE(lockout_->isLockedOut());
    EXPECT_EQ(readAllTexts(storage_), (Entries{{"unlock_failed_attempts", std::to_string(i)}}));
  }
  // Computed before the failure; the clock is not advanced in between, so the stored text must
  // match exactly.
  const std::string end = isoIn(30s);
  EXPECT_TRUE(lockout_->recordFailure());
  EXPECT_TRUE(lockout_->isLockedOut());
  EXPECT_EQ(lockout_->countdownText(), "Zu viele Fehlversuche. Bitte 30s warten.");
  EXPECT_EQ(lockout_->lockoutUntil()->toIso8601(), end);
  EXPECT_EQ(readAllTexts(storage_),
            (Entries{{"unlock_failed_attempts", "5"}, {"unlock_lockout_until", end}}));
}

TEST_F(UnlockLockoutTest, CountdownShowsThirtyDownToOneAndEndsOnTheThirtiethTick) {
  fail(5);
  // The start of the lockout already shows "30s", and each of the 29 ticks adds one text, which
  // makes the thirty expected below.
  for (int tick = 1; tick <= 29; ++tick) clock_.advanceBy(1s);
  ASSERT_TRUE(lockout_->isLockedOut());
  std::vector<std::string> expected;
  for (int s = 30; s >= 1; --s) {
    expected.push_back("Zu viele Fehlversuche. Bitte " + std::to_string(s) + "s warten.");
  }
  EXPECT_EQ(shown_, expected);

  clock_.advanceBy(1s);
  EXPECT_FALSE(lockout_->isLockedOut());
  EXPECT_EQ(lockout_->lockoutUntil(), std::nullopt);
  // A finished lockout must leave no timer running.
  EXPECT_EQ(clock_.pendingTimerCount(), 0u);
  // The count stays: the next failure locks out again at once.
  EXPECT_EQ(readAllTexts(storage_), (Entries{{"unlock_failed_attempts", "5"}}));
  EXPECT_EQ(lockout_->failedAttempts(), 5);
}

TEST_F(UnlockLockoutTest, EveryLaterFailureDoublesTheWaitUpToTheCap) {
  fail(4);
  for (int failure = 5; failure <= 17; ++failure) {
    EXPECT_TRUE(lockout_->recordFailure());
    EXPECT_EQ(*lockout_->remaining(), std::chrono::microseconds(unlockLockoutDelay(failure)));
    // Each lockout runs out before the next failure, so the remaining time read above is a whole
    // fresh delay and not a rest of the previous one.
    waitOut();
  }
  EXPECT_EQ(unlockLockoutDelay(17), 30720s);
}

TEST_F(UnlockLockoutTest, RestartDuringALockoutResumesWithTheTimeLeft) {
  fail(6);
  clock_.advanceBy(20'400ms);  // 39.6 s of 60 s left
  restart();
  runUntilComplete(lockout_->restore());
  EXPECT_EQ(lockout_->failedAttempts(), 6);
  EXPECT_EQ(*lockout_->remaining(), 39'600ms);
  // The text rounds down to whole seconds: 39.6 s shows as 39, and 38.6 s as 38 a second later.
  EXPECT_EQ(lockout_->countdownText(), "Zu viele Fehlversuche. Bitte 39s warten.");
  clock_.advanceBy(1s);
  EXPECT_EQ(lockout_->countdownText(), "Zu viele Fehlversuche. Bitte 38s warten.");
  // By now 39 s have passed since the restart and 0.6 s of the stored time is left. That rounds
  // down to 0, and the lockout is expected to end on this tick already.
  clock_.advanceBy(38s);
  EXPECT_FALSE(lockout_->isLockedOut());
}

TEST_F(UnlockLockoutTest, RestoredLockoutNeverLastsLongerThanTheDelayForTheCount) {
  writeText(storage_, "unlock_failed_attempts", "6");
  // Ten days ahead, although six failures justify only 60 s.
  writeText(storage_, "unlock_lockout_until", isoIn(std::chrono::hours(24 * 10)));
  runUntilComplete(lockout_->restore());
  EXPECT_EQ(*lockout_->remaining(), 60s);
  // The shortened end must be stored too, or the next restart would start from the distant one
  // again.
  EXPECT_EQ(readText(storage_, "unlock_lockout_until"), isoIn(60s));
  clock_.advanceBy(60s);
  EXPECT_FALSE(lockout_->isLockedOut());
}

TEST_F(UnlockLockoutTest, RestartAfterTheEndDeletesTheEndAndKeepsTheCount) {
  // An end that is exactly now, one in the past and one that is no date: all three count as over.
  const std::string ends[] = {isoIn(0s), isoIn(-5s), "gestern"};
  for (const std::string& end : ends) {
    SCOPED_TRACE(end);
    writeText(storage_, "unlock_failed_attempts", "5");
    writeText(storage_, "unlock_lockout_until", end);
    restart();
    runUntilComplete(lockout_->restore());
    EXPECT_FALSE(lockout_->isLockedOut());
    EXPECT_EQ(lockout_->failedAttempts(), 5);
    EXPECT_EQ(readAllTexts(storage_), (Entries{{"unlock_failed_attempts", "5"}}));
  }
}

TEST_F(UnlockLockoutTest, CountThatIsMissingZeroOrNoIntegerRestoresNothing) {
  // Parsing is strict: "3.0" and " 3" are rejected although a lenient parser would read a 3 from
  // them.
  const std::optional<std::string> counts[] = {std::nullopt, "0", "drei", "", "3.0", " 3"};
  for (const std::optional<std::string>& count : counts) {
    SCOPED_TRACE(count.value_or("(none)"));
    runUntilComplete(storage_.remove("unlock_failed_attempts"));
    if (count) writeText(storage_, "unlock_failed_attempts", *count);
    // A valid end 20 s ahead, which must have no effect without a usable count.
    writeText(storage_, "unlock_lockout_until", isoIn(20s));
    restart();
    runUntilComplete(lockout_->restore());
    EXPECT_EQ(lockout_->failedAttempts(), 0);
    EXPECT_FALSE(lockout_->isLockedOut());
  }
}

TEST_F(UnlockLockoutTest, SuccessClearsBothEntriesAndALaterFailureOnlyCounts) {
  fail(5);
  waitOut();
  runUntilComplete(lockout_->recordSuccess());
  EXPECT_EQ(lockout_->failedAttempts(), 0);
  EXPECT_EQ(readAllTexts(storage_), Entries{});
  // Without the success this would be the sixth failure and lock out at once; now it is the first.
  EXPECT_FALSE(lockout_->recordFailure());
  EXPECT_EQ(readAllTexts(storage_), (Entries{{"unlock_failed_attempts", "1"}}));
}

TEST_F(UnlockLockoutTest, AnUnreachableStoreIsIgnored) {
  // Both writing and reading fail from here on, so the lockout has to work from memory alone. The
  // calls below must also end without an exception, as runUntilComplete would otherwise fail the
  // test.
  storage_.setAvailable(false);
  fail(5);
  EXPECT_TRUE(lockout_->isLockedOut());
  clock_.advanceBy(30s);
  EXPECT_FALSE(lockout_->isLockedOut());
  runUntilComplete(clearUnlockLockout(storage_));
  restart();
  runUntilComplete(lockout_->restore());
  // Nothing could be stored, so the new object starts from zero.
  EXPECT_EQ(lockout_->failedAttempts(), 0);
}

TEST_F(UnlockLockoutTest, CountdownGoesOnWithoutAScreenAndStopsWithTheLockout) {
  fail(5);
  screen_.revoke();
  clock_.advanceBy(10s);
  // The one text is from the start of the lockout, before the screen was revoked.
  EXPECT_EQ(shown_.size(), 1u);  // nobody is told while no screen shows it
  EXPECT_EQ(lockout_->countdownText(), "Zu viele Fehlversuche. Bitte 20s warten.");

  // A later screen finds the lockout current; restoring does not start it anew.
  runUntilComplete(lockout_->restore());
  EXPECT_EQ(*lockout_->remaining(), 20s);

  // Destroying the object has to cancel its timer but leave the stored entries, so that a later
  // run can resume the lockout.
  lockout_.reset();
  EXPECT_EQ(clock_.pendingTimerCount(), 0u);
  EXPECT_EQ(readText(storage_, "unlock_failed_attempts"), "5");
  EXPECT_TRUE(readText(storage_, "unlock_lockout_until").has_value());
}

}  // namespace
}  // namespace brimlode::core
