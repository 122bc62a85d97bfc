/*
 * Checks core::SecureClipboard against a fake system clipboard and a virtual clock, so time limits
 * run out without real waiting. The fixture's copy() runs each copy to completion; advancing the
 * clock then sets off the clearing, and the fake's text and list of writes show what reached the
 * system. The fake's failure switches are turned on before the copy or between copy and time-up,
 * depending on which step is meant to fail.
 */
#include "core/service/secure_clipboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/async/unhandled_exception.h"
#include "platform/clipboard/clipboard_exception.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/support/main_loop.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::core {
namespace {

using namespace std::chrono_literals;
using platform::SecretBytes;
using testing::FakeClipboard;
using testing::runUntilComplete;
using testing::VirtualClock;

class SecureClipboardTest : public ::testing::Test {
 protected:
  void copy(const std::string& text, int64_t seconds) {
    runUntilComplete(clipboard_.copy(SecretBytes::fromText(text), seconds));
  }

  // The clock and the fake come before clipboard_, which is constructed from both and destroyed
  // before them.
  VirtualClock clock_;
  FakeClipboard system_;
  SecureClipboard clipboard_{system_, clock_};
};

TEST_F(SecureClipboardTest, ClearsItsOwnTextWhenTheTimeIsUpAndCountsDown) {
  copy("geheim", 30);
  EXPECT_EQ(system_.text, "geheim");

  clock_.advanceBy(10s);
  EXPECT_EQ(clipboard_.remainingSeconds(), 20);
  // 10 s + 19 s = 29 s, one second short of the limit, so the text must still be there.
  clock_.advanceBy(19s);
  EXPECT_EQ(system_.text, "geheim");
  EXPECT_TRUE(clipboard_.hasRememberedText());

  clock_.advanceBy(1s);
  EXPECT_EQ(system_.text, "");
  EXPECT_FALSE(clipboard_.hasRememberedText());
  EXPECT_EQ(clipboard_.remainingSeconds(), 0);
  EXPECT_EQ(clock_.pendingTimerCount(), 0u);
}

TEST_F(SecureClipboardTest, ZeroSecondsKeepsTheTextUntilCleared) {
  copy("geheim", 0);
  EXPECT_EQ(clock_.pendingTimerCount(), 0u);
  clock_.advanceBy(1h);
  EXPECT_EQ(system_.text, "geheim");

  runUntilComplete(clipboard_.clear());
  EXPECT_EQ(system_.text, "");
  EXPECT_FALSE(clipboard_.hasRememberedText());
}

TEST_F(SecureClipboardTest, LeavesTextThatAnotherProgramCopiedMeanwhile) {
  copy("geheim", 30);
  system_.text = "vom Browser";
  clock_.advanceBy(30s);
  EXPECT_EQ(system_.text, "vom Browser");
  // The one write is the copy itself: at time-up the foreign text was not even written back.
  EXPECT_EQ(system_.writes.size(), 1u);
  EXPECT_FALSE(clipboard_.hasRememberedText());
}

TEST_F(SecureClipboardTest, OnlyTheLatestCopyIsClearedByItsTimer) {
  copy("erstes", 30);
  clock_.advanceBy(10s);
  copy("zweites", 30);

  // Now at 30 s; the second copy was made at 10 s and is due at 40 s.
  clock_.advanceBy(20s);  // the first copy's time is up
  EXPECT_EQ(system_.text, "zweites");
  clock_.advanceBy(10s);
  EXPECT_EQ(system_.text, "");
}

TEST_F(SecureClipboardTest, AClipboardThatCannotBeReadIsEmptied) {
  copy("geheim", 5);
  system_.readFails = true;
  clock_.advanceBy(5s);
  EXPECT_EQ(system_.text, "");
  EXPECT_FALSE(clipboard_.hasRememberedText());
}

TEST_F(SecureClipboardTest, AClearingThatFailsAtTimeUpIsOnlyLogged) {
  bool unhandled = false;
  platform::setUnhandledExceptionHandler([&](std::exception_ptr) { unhandled = true; });
  copy("geheim", 5);
  system_.writeFails = true;
  clock_.advanceBy(5s);
  // The handler captures a local by reference, so it has to be replaced before the test returns.
  platform::setUnhandledExceptionHandler({});
  EXPECT_FALSE(unhandled);
  EXPECT_EQ(system_.text, "geheim");
}

TEST_F(SecureClipboardTest, AFailedWriteReachesTheCallerAndStartsNoTimer) {
  system_.writeFails = true;
  EXPECT_THROW(copy("geheim", 30), platform::ClipboardException);
  EXPECT_TRUE(clipboard_.hasRememberedText());
  EXPECT_EQ(clock_.pendingTimerCount(), 0u);
}

TEST_F(SecureClipboardTest, ClearEmptiesTheClipboardWhateverItHolds) {
  system_.text = "fremder Text";
  runUntilComplete(clipboard_.clear());
  EXPECT_EQ(system_.text, "");
}

}  // namespace
}  // namespace brimlode::core
