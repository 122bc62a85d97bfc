#include "shell/clipboard_copy_handlers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/recording_snack_notifier.h"
#include "tests/support/main_loop.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::shell {
namespace {

using namespace brimlode::core;

using namespace std::chrono_literals;
using platform::SecretBytes;
using testing::FakeClipboard;
using testing::RecordingSnackNotifier;
using testing::runUntilComplete;
using testing::Snack;
using testing::VirtualClock;

class CopyHandlersTest : public ::testing::Test {
 protected:
  VirtualClock clock_;
  FakeClipboard system_;
  SecureClipboard clipboard_{system_, clock_};
  RecordingSnackNotifier notifier_;
  platform::LivenessToken view_;
};

TEST_F(CopyHandlersTest, RecoveryCodeIsCopiedForSixtySeconds) {
  int copiedCalls = 0;
  runUntilComplete(copyRecoveryCodeToClipboard(
      clipboard_, SecretBytes::fromText("abandon ability"), [&] { ++copiedCalls; }, notifier_,
      view_.weak()));
  EXPECT_EQ(copiedCalls, 1);
  EXPECT_TRUE(notifier_.snacks.empty());
  clock_.advanceBy(59s);
  EXPECT_EQ(system_.text, "abandon ability");
  clock_.advanceBy(1s);
  EXPECT_EQ(system_.text, "");
}

TEST_F(CopyHandlersTest, RecoveryCodeFailureAsksToWriteTheCodeDown) {
  system_.writeFails = true;
  int copiedCalls = 0;
  runUntilComplete(copyRecoveryCodeToClipboard(
      clipboard_, SecretBytes::fromText("abandon"), [&] { ++copiedCalls; }, notifier_,
      view_.weak()));
  EXPECT_EQ(copiedCalls, 0);
  ASSERT_EQ(notifier_.snacks.size(), 1u);
  EXPECT_EQ(notifier_.snacks[0],
            (Snack{"Kopieren fehlgeschlagen — Recovery-Code bitte manuell notieren!",
                   SnackType::error, 6s}));
}

TEST_F(CopyHandlersTest, InvitationCodeReportsBothOutcomes) {
  struct Case {
    bool writeFails;
    Snack expected;
  };
  for (const Case& row : {
           Case{false, {"Code kopiert! (wird nach 60s gelöscht)", SnackType::success, 4s}},
           Case{true, {"Kopieren fehlgeschlagen", SnackType::error, 4s}},
       }) {
    notifier_.snacks.clear();
    system_.writeFails = row.writeFails;
    runUntilComplete(copyInvitationCodeToClipboard(clipboard_, SecretBytes::fromText("INV-42"),
                                                   notifier_, view_.weak()));
    ASSERT_EQ(notifier_.snacks.size(), 1u);
    EXPECT_EQ(notifier_.snacks[0], row.expected);
  }
}

TEST_F(CopyHandlersTest, AClosedViewHearsNothing) {
  system_.writeFails = true;
  platform::WeakLivenessToken shown = view_.weak();
  view_.revoke();
  runUntilComplete(
      copyInvitationCodeToClipboard(clipboard_, SecretBytes::fromText("INV"), notifier_, shown));
  EXPECT_TRUE(notifier_.snacks.empty());
}

}  // namespace
}  // namespace brimlode::shell
