/*
 * Starts the launcher program on a private X server and checks its window plug-ins from both ends.
 * Commands go to the program as lines of text and come back as tagged replies, while the X server
 * is asked what really happened to the window. Replies and X state are not in step, so changes on
 * the server are polled for up to 20 seconds. Most of the tests begin with startSetUp; those that
 * need a different order, or no running window manager, start the program themselves.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "tests/launcher/launcher_program.h"
#include "tests/support/poll_until.h"
#include "tests/support/x_server.h"

namespace brimlode::testing {
namespace {

using namespace std::chrono_literals;

// Ends in a space so that a method name and its arguments can be appended directly.
constexpr char kWindowManager[] = "call brimlode/window_manager ";

// The program under openbox, with its window set up through the platform's clients and shown.
class WindowPluginsTest : public ::testing::Test {
 protected:
  // The window manager comes up before the program so that it is there when the window first
  // appears. The window is set up before run, and its visibility is polled because the reply to
  // run does not prove that the window is on the screen yet.
  void startSetUp() {
    server_.startWindowManager();
    program_ = std::make_unique<LauncherProgram>(server_, std::vector<std::string>{});
    ASSERT_TRUE(program_->waitUntilReady());
    auto setUp = program_->request("set-up-window", "set-up");
    ASSERT_TRUE(setUp.has_value());
    // The reply holds the chosen corner as two integers, x then y, which the centring test
    // compares with its own calculation.
    std::istringstream(*setUp) >> topLeft_.first >> topLeft_.second;
    ASSERT_TRUE(program_->request("run", "ran"));
    ASSERT_TRUE(pollUntil([&] { return server_.isViewable(window()); }, 20s));
  }

  Window window() const { return program_->window(); }

  // A reply that never comes turns into the text none, so it fails the caller's comparison and
  // shows up in the message.
  std::string call(const std::string& methodAndArguments) {
    return program_->request(kWindowManager + methodAndArguments, "result").value_or("none");
  }

  // Reads lifecycle reports until the wanted one turns up and drops those before it. Consecutive
  // waits therefore check an order: a resumed awaited after inactive must have been reported
  // later. The loop ends with false once waitFor has nothing more to give.
  bool waitForLifecycle(const std::string& state) {
    while (auto next = program_->waitFor("lifecycle")) {
      if (*next == state) return true;
    }
    return false;
  }

  PrivateXServer server_;
  // Declared after the server so that it is destroyed first, while its display still exists.
  std::unique_ptr<LauncherProgram> program_;
  std::pair<int, int> topLeft_;
};

TEST_F(WindowPluginsTest, SizeMinimumSizeTitleAndCentringAsTheWindowManagerSeesThem) {
  // The pointer is placed before the program starts because the set-up picks the display from the
  // pointer's position.
  server_.warpPointer(300, 200);
  startSetUp();
  EXPECT_EQ(server_.windowSize(window()), std::make_pair(480, 720));
  EXPECT_EQ(server_.minimumSize(window()), std::make_pair(380, 560));
  EXPECT_EQ(server_.windowName(window()), "Brimlode");

  // Centred in the work area of the display under the pointer (the only one here).
  std::vector<long> area = server_.workArea();
  ASSERT_EQ(area.size(), 4u);
  // For a work area of 0, 0, 1280, 1024 the corner would be (1280 - 480) / 2 = 400 and (1024 -
  // 720) / 2 = 152.
  EXPECT_EQ(topLeft_.first, area[0] + (area[2] - 480) / 2);
  EXPECT_EQ(topLeft_.second, area[1] + (area[3] - 720) / 2);
  // The frame's corner goes there; the client sits inside the frame's border and title.
  auto [x, y] = server_.windowPosition(window());
  // The upper bounds leave room for the decorations without fixing their exact size, which belongs
  // to the window manager.
  EXPECT_GE(x, topLeft_.first);
  EXPECT_LE(x, topLeft_.first + 20);
  EXPECT_GE(y, topLeft_.second);
  EXPECT_LE(y, topLeft_.second + 60);
}

TEST_F(WindowPluginsTest, HideAndShowWithTheTaskbarEntryAndAlwaysOnTop) {
  startSetUp();
  EXPECT_EQ(call("hide"), "success ()");
  // The success reply only says that the request was accepted, so the server is polled for the
  // effect.
  EXPECT_TRUE(pollUntil([&] { return !server_.isViewable(window()); }, 20s));
  EXPECT_EQ(call("show"), "success ()");
  EXPECT_TRUE(pollUntil([&] { return server_.isViewable(window()); }, 20s));

  // Each state is switched on and off again, so a call that ignores its argument fails one of the
  // two polls.
  EXPECT_EQ(call("setSkipTaskbar (true,)"), "success ()");
  EXPECT_TRUE(pollUntil(
      [&] { return server_.hasNetWmState(window(), "_NET_WM_STATE_SKIP_TASKBAR"); }, 20s));
  EXPECT_EQ(call("setSkipTaskbar (false,)"), "success ()");
  EXPECT_TRUE(pollUntil(
      [&] { return !server_.hasNetWmState(window(), "_NET_WM_STATE_SKIP_TASKBAR"); }, 20s));

  EXPECT_EQ(call("setAlwaysOnTop (true,)"), "success ()");
  EXPECT_TRUE(
      pollUntil([&] { return server_.hasNetWmState(window(), "_NET_WM_STATE_ABOVE"); }, 20s));
  EXPECT_EQ(call("setAlwaysOnTop (false,)"), "success ()");
  EXPECT_TRUE(
      pollUntil([&] { return !server_.hasNetWmState(window(), "_NET_WM_STATE_ABOVE"); }, 20s));
}

TEST_F(WindowPluginsTest, CloseReachesTheApplicationWhileInterceptedAndClosesOtherwise) {
  startSetUp();
  ASSERT_TRUE(program_->request("listen-window-events", "listening"));
  EXPECT_EQ(call("setPreventClose (true,)"), "success ()");
  server_.requestClose(window());
  EXPECT_EQ(program_->waitFor("window-event"), "close");
  // The ping shows that the program survived the close request and that its window is still up.
  EXPECT_EQ(program_->ping(), "pong shown");

  EXPECT_EQ(call("setPreventClose (false,)"), "success ()");
  server_.requestClose(window());
  // The same request now ends the process normally. Pending events are looked at only after the
  // exit, when no further one can arrive.
  EXPECT_EQ(program_->process().waitForExit(20s), 0);
  EXPECT_FALSE(program_->hasPending("window-event"));
}

TEST_F(WindowPluginsTest, LifecycleFollowsFocusHideAndMinimize) {
  startSetUp();
  EXPECT_TRUE(waitForLifecycle("resumed"));
  server_.showOtherWindow();
  EXPECT_TRUE(waitForLifecycle("inactive"));
  EXPECT_EQ(call("focus"), "success ()");
  EXPECT_TRUE(waitForLifecycle("resumed"));
  // Minimizing and hiding both report hidden; isMinimized is what tells the two apart.
  server_.iconify(window());
  EXPECT_TRUE(waitForLifecycle("hidden"));
  EXPECT_EQ(call("isMinimized"), "success (true,)");
  EXPECT_EQ(call("restore"), "success ()");
  // Whether a restored window gets the focus is the window manager's choice.
  EXPECT_EQ(call("focus"), "success ()");
  EXPECT_TRUE(waitForLifecycle("resumed"));
  EXPECT_EQ(call("hide"), "success ()");
  EXPECT_TRUE(waitForLifecycle("hidden"));
  // Sent without waiting for a reply, since the program is about to end; the detached report and
  // the exit code show that it shut down in order.
  program_->process().writeLine("quit");
  EXPECT_TRUE(waitForLifecycle("detached"));
  EXPECT_EQ(program_->process().waitForExit(20s), 0);
}

TEST_F(WindowPluginsTest, HideBeforeTheFirstFrameKeepsTheWindowHiddenUntilShown) {
  // startSetUp cannot be used here because hide has to come between the program being ready and
  // run.
  server_.startWindowManager();
  // The watch begins before the program exists, so that even a window shown for a moment is
  // noticed. A look at the final state alone would miss such a flash.
  server_.watchTopLevelMapping();
  program_ = std::make_unique<LauncherProgram>(server_, std::vector<std::string>{});
  ASSERT_TRUE(program_->waitUntilReady());
  EXPECT_EQ(call("hide"), "success ()");
  ASSERT_TRUE(program_->request("run", "ran"));
  EXPECT_EQ(program_->ping(), "pong hidden");
  EXPECT_FALSE(server_.sawTopLevelMapped());

  EXPECT_EQ(call("show"), "success ()");
  EXPECT_TRUE(pollUntil([&] { return server_.isViewable(window()); }, 20s));
}

TEST_F(WindowPluginsTest, TitleGoesToTheHeaderBarToo) {
  // Only the name is set up here and no openbox is started; the title is then expected in the
  // header bar as well.
  server_.pretendWindowManager("GNOME Shell");
  program_ = std::make_unique<LauncherProgram>(server_, std::vector<std::string>{});
  ASSERT_TRUE(program_->waitUntilReady());
  EXPECT_EQ(call("setTitle ('Brimlode',)"), "success ()");
  ASSERT_TRUE(program_->request("report-window", "window-reported"));
  EXPECT_EQ(program_->waitFor("header-title"), "Brimlode");
}

TEST_F(WindowPluginsTest, PlugInsAnswerDisplaysAndRejectWhatTheyDoNotKnow) {
  server_.warpPointer(321, 123);
  program_ = std::make_unique<LauncherProgram>(server_, std::vector<std::string>{});
  ASSERT_TRUE(program_->waitUntilReady());
  // Arguments of the wrong type give bad-arguments, while arguments of the right type with an
  // unusable value, such as a width of 0, give failed. An unknown method and an unknown channel
  // look the same to the caller. With no window manager started, the visible area equals the full
  // 1280 by 1024.
  const std::pair<const char*, const char*> cases[] = {
      {"call brimlode/screen_info getCursorScreenPoint", "success ((321, 123),)"},
      {"call brimlode/screen_info getDisplays",
       "success ([('screen', (0, 0, 1280, 1024), (0, 0, 1280, 1024), 1.0)],)"},
      {"call brimlode/window_manager setSize ('480', '720')", "error bad-arguments"},
      {"call brimlode/window_manager setSize (0, 720)", "error failed"},
      {"call brimlode/window_manager setTitleBarStyle ('fancy', true)", "error failed"},
      {"call brimlode/window_manager noSuchMethod", "not-implemented"},
      {"call brimlode/no_such_channel show", "not-implemented"},
  };
  for (const auto& [command, expected] : cases) {
    SCOPED_TRACE(command);
    EXPECT_EQ(program_->request(command, "result"), expected);
  }
}

}  // namespace
}  // namespace brimlode::testing
