/*
 * Drives the window controller against a fake window and a fake tray that write into one shared
 * call log, so the order of steps across both can be compared as a list. Tasks are started with
 * spawn and run until they finish or wait on the virtual clock, which moves only when a test
 * advances it. Tests trigger user actions by calling the close handler and tray listener that the
 * controller installed, and both exist only after set-up.
 */
#include "shell/desktop_window_controller.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/spawn.h"
#include "shell/settings_screen.h"
#include "tests/support/temp_home.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::shell {
namespace {

using Calls = std::vector<std::string>;

// Records every call in order; `failing` names the one call that throws.
class FakeWindow final : public DesktopWindow {
 public:
  // Tray calls land here as well, since FakeTray keeps a reference to this vector.
  Calls calls;
  std::string failing;
  // These three flags are fixed answers: leaving full screen, unmaximizing or restoring does not
  // reset them, so a test changes them itself. The queries are not logged, which keeps the log to
  // commands.
  bool fullScreen = false;
  bool maximized = false;
  bool minimized = false;
  // Calling this stands for the user closing the window.
  std::function<void()> closeHandler;

  platform::Task<void> ensureInitialized() override { co_await record("ensureInitialized"); }
  platform::Task<void> waitUntilReadyToShow() override { co_await record("waitUntilReadyToShow"); }
  platform::Task<void> useNormalTitleBar() override { co_await record("useNormalTitleBar"); }
  platform::Task<bool> isFullScreen() override { co_return fullScreen; }
  platform::Task<void> leaveFullScreen() override { co_await record("leaveFullScreen"); }
  platform::Task<bool> isMaximized() override { co_return maximized; }
  platform::Task<void> unmaximize() override { co_await record("unmaximize"); }
  platform::Task<bool> isMinimized() override { co_return minimized; }
  platform::Task<void> restore() override { co_await record("restore"); }
  platform::Task<void> setSize(WindowSize size) override {
    co_await record("setSize " + std::to_string(size.width) + "x" + std::to_string(size.height));
  }
  platform::Task<void> centreAtPointer() override { co_await record("centreAtPointer"); }
  platform::Task<void> setMinimumSize(WindowSize size) override {
    co_await record("setMinimumSize " + std::to_string(size.width) + "x" +
                    std::to_string(size.height));
  }
  platform::Task<void> setTitle(std::string title) override {
    co_await record("setTitle " + title);
  }
  platform::Task<void> show() override { co_await record("show"); }
  platform::Task<void> hide() override { co_await record("hide"); }
  platform::Task<void> focus() override { co_await record("focus"); }
  platform::Task<void> setAlwaysOnTop(bool on) override {
    co_await record(on ? "alwaysOnTop on" : "alwaysOnTop off");
  }
  platform::Task<void> setSkipTaskbar(bool skip) override {
    co_await record(skip ? "skipTaskbar on" : "skipTaskbar off");
  }
  platform::Task<void> setPreventClose(bool prevent) override {
    co_await record(prevent ? "preventClose on" : "preventClose off");
  }
  platform::Task<void> destroy() override { co_await record("destroy window"); }
  void setCloseHandler(std::function<void()> handler) override { closeHandler = handler; }

 private:
  platform::Task<void> record(std::string call) {
    // The match is by prefix, so "setSize" also hits "setSize 480x720". Every string starts with
    // an empty prefix, hence the second condition; without it each call would throw by default.
    // The throw comes before push_back, so a failed call is absent from the log.
    if (call.starts_with(failing) && !failing.empty()) throw std::runtime_error(call + " failed");
    calls.push_back(call);
    co_return;
  }
};

class FakeTray final : public TrayIcon {
 public:
  // A reference, not a copy, so the window that owns the vector must outlive this tray.
  Calls& calls;
  // Tests change this between steps to let a tray host appear or vanish while the controller is
  // running.
  TrayOutcome hostOutcome = TrayOutcome::statusNotifier;
  std::function<void(const TrayEvent&)> listener;
  std::vector<TrayMenuItem> menu;
  std::string iconName;

  explicit FakeTray(Calls& shared) : calls(shared) {}

  platform::Task<void> setIcon(std::string name, std::string pixmap) override {
    // The name is kept apart from the log because it depends on the packaging, while the log shows
    // the pixmap path.
    iconName = name;
    calls.push_back("tray icon " + pixmap);
    co_return;
  }
  platform::Task<void> setToolTip(std::string text) override {
    calls.push_back("tray tooltip " + text);
    co_return;
  }
  platform::Task<void> setContextMenu(std::vector<TrayMenuItem> items) override {
    menu = items;
    calls.push_back("tray menu");
    co_return;
  }
  // Not logged; tests look at the listener itself, which is empty before set-up and again once
  // quitting has begun.
  void setListener(std::function<void(const TrayEvent&)> handler) override { listener = handler; }
  platform::Task<void> popUpContextMenu() override {
    calls.push_back("tray popup");
    co_return;
  }
  platform::Task<void> destroy() override {
    calls.push_back("destroy tray");
    co_return;
  }
  TrayOutcome outcome() const override { return hostOutcome; }
};

class DesktopWindowControllerTest : public ::testing::Test {
 protected:
  // Keeps the environment of the test run from changing the icon name. The body runs after the
  // members are built, which is early enough because the controller reads the variables when it
  // sets up the tray.
  DesktopWindowControllerTest() { unsetenv("FLATPAK_ID"), unsetenv("SNAP"); }

  // Tests check the log right after this returns, so they rely on spawn running the task up to its
  // first real wait.
  void run(platform::Task<void> task) { platform::spawn(std::move(task)); }
  // Installs the close handler and tray listener, then drops the set-up calls so that a test lists
  // just its own.
  void startUp() {
    run(controller_.setUp());
    window_.calls.clear();
  }

  // Members are built in this order and destroyed in reverse: the preferences need the directory,
  // the tray needs the window's log, and the controller needs all of them, so it comes last.
  testing::TempHome home_;
  platform::Preferences preferences_{home_.home() / "preferences.json"};
  testing::VirtualClock clock_;
  FakeWindow window_;
  FakeTray tray_{window_.calls};
  DesktopWindowController controller_{window_, tray_, preferences_, clock_, "/opt/brimlode/data"};
};

TEST_F(DesktopWindowControllerTest, SetUpRestoresSizesCentresShowsAndSetsUpTheTrayOnce) {
  // With all three states on, each step that undoes one has to show up in the log.
  window_.fullScreen = true;
  window_.maximized = true;
  window_.minimized = true;

  run(controller_.setUp());
  // The second run must add nothing: the expected list holds every call once. In it the size is
  // set before centring, because the centred position depends on the size.
  run(controller_.setUp());

  EXPECT_EQ(window_.calls,
            (Calls{"ensureInitialized", "waitUntilReadyToShow", "useNormalTitleBar",
                   "leaveFullScreen", "unmaximize", "restore", "setSize 480x720", "centreAtPointer",
                   "setMinimumSize 380x560", "setTitle Brimlode", "show", "focus",
                   "preventClose on", "tray icon /opt/brimlode/data/assets/icons/app_icon.png",
                   "tray tooltip Brimlode — Passwort-Manager", "tray menu"}));
  EXPECT_TRUE(controller_.initialised());
  EXPECT_TRUE(window_.closeHandler);
  EXPECT_TRUE(tray_.listener);
  ASSERT_EQ(tray_.menu.size(), 3u);
  EXPECT_EQ(tray_.menu[0].label, "Öffnen");
  EXPECT_TRUE(tray_.menu[1].separator);
  EXPECT_EQ(tray_.menu[2].label, "Beenden");
  // A menu click reports just the item's id, so even the separator needs one that differs from the
  // others.
  EXPECT_NE(tray_.menu[0].id, tray_.menu[1].id);
  EXPECT_NE(tray_.menu[1].id, tray_.menu[2].id);
  EXPECT_NE(tray_.menu[0].id, tray_.menu[2].id);
}

TEST_F(DesktopWindowControllerTest, AFailingWindowCallEndsSetUpUninitialisedWithoutTray) {
  window_.failing = "setSize";
  std::exception_ptr failure;
  // The lambda captures nothing and takes references as parameters, because a coroutine keeps its
  // parameters but not the closure, which is a temporary here. The exception is caught inside, as
  // run hands no result back to the test.
  run([](DesktopWindowController& controller, std::exception_ptr& out) -> platform::Task<void> {
    try {
      co_await controller.setUp();
    } catch (...) {
      out = std::current_exception();
    }
  }(controller_, failure));

  EXPECT_TRUE(failure);
  EXPECT_FALSE(controller_.initialised());
  EXPECT_FALSE(tray_.listener);
  // Steps logged before setSize guarantee that the log is not empty, which back() requires.
  EXPECT_FALSE(window_.calls.back().starts_with("tray"));
}

TEST_F(DesktopWindowControllerTest, StartMinimizedHidesOnlyWhileATrayHostShowsTheIcon) {
  struct Case {
    const char* name;
    // nullopt stands for a key that is not stored, which must act like false.
    std::optional<bool> stored;
    TrayOutcome outcome;
    Calls atStart;
  };
  // The window starts hidden only if the preference is true and a tray shows the icon. Without a
  // tray host it is shown despite the preference, since there would be no icon to bring it back.
  const Case cases[] = {
      {"absent", std::nullopt, TrayOutcome::statusNotifier, {"show", "focus"}},
      {"false", false, TrayOutcome::statusNotifier, {"show", "focus"}},
      {"true", true, TrayOutcome::statusNotifier, {"hide", "skipTaskbar on"}},
      {"true, XEmbed tray", true, TrayOutcome::xembed, {"hide", "skipTaskbar on"}},
      {"true, no tray host", true, TrayOutcome::noTrayHost, {"show", "focus"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    if (row.stored) {
      preferences_.setBool(kStartMinimizedToTrayKey, *row.stored);
    } else {
      // The rows share one preferences object, so the key has to be removed rather than left as an
      // earlier row set it.
      preferences_.remove(kStartMinimizedToTrayKey);
    }
    tray_.hostOutcome = row.outcome;
    window_.calls.clear();

    run(controller_.showOrHideAtStart(controller_.readStartMinimized()));

    EXPECT_EQ(window_.calls, row.atStart);
  }
}

TEST_F(DesktopWindowControllerTest, TrayEventsShowPopUpOrQuit) {
  struct Case {
    const char* name;
    TrayEvent event;
    Calls calls;
  };
  const Calls shown = {"show", "skipTaskbar off", "alwaysOnTop on", "focus", "alwaysOnTop off"};
  const Calls quit = {"destroy tray", "destroy window"};
  // The quit row must stay last: quitting empties the tray listener, and calling an empty
  // std::function in a later row would throw.
  const Case cases[] = {
      {"left pressed", {TrayEventKind::leftPressed}, shown},
      {"left released", {TrayEventKind::leftReleased}, {}},
      {"right pressed", {TrayEventKind::rightPressed}, {"tray popup"}},
      {"right released", {TrayEventKind::rightReleased}, {}},
      {"Öffnen", {TrayEventKind::menuItemClicked, kTrayShowItemId}, shown},
      {"separator", {TrayEventKind::menuItemClicked, 2}, {}},
      {"unknown id", {TrayEventKind::menuItemClicked, 99}, {}},
      {"Beenden", {TrayEventKind::menuItemClicked, kTrayQuitItemId}, quit},
  };
  startUp();
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    window_.calls.clear();
    tray_.listener(row.event);
    // Lets the pulse run out, so that "alwaysOnTop off" is logged in this row and does not spill
    // into the next one.
    clock_.advanceBy(kAlwaysOnTopPulse);
    EXPECT_EQ(window_.calls, row.calls);
  }
  EXPECT_TRUE(controller_.quitting());
}

TEST_F(DesktopWindowControllerTest, TheAlwaysOnTopPulseLasts100MsAndASecondClickPulsesAgain) {
  startUp();
  run(controller_.showWindow());
  // The first click is at 0 ms and the second at 60 ms, so their pulses end at 100 and 160 ms. The
  // second click does not cancel or extend the first pulse.
  clock_.advanceBy(std::chrono::milliseconds(60));
  run(controller_.showWindow());
  EXPECT_EQ(window_.calls, (Calls{"show", "skipTaskbar off", "alwaysOnTop on", "focus", "show",
                                  "skipTaskbar off", "alwaysOnTop on", "focus"}));

  // Now at 99 ms, one short of the first end; the next step reaches 100 ms, and the last one
  // reaches 160 ms for the second "off".
  clock_.advanceBy(std::chrono::milliseconds(39));
  EXPECT_EQ(window_.calls.back(), "focus");
  clock_.advanceBy(std::chrono::milliseconds(1));
  EXPECT_EQ(window_.calls.back(), "alwaysOnTop off");
  clock_.advanceBy(std::chrono::milliseconds(60));
  EXPECT_EQ(std::count(window_.calls.begin(), window_.calls.end(), "alwaysOnTop off"), 2);
}

TEST_F(DesktopWindowControllerTest, RaisingRestoresAMinimizedWindowBeforeShowingIt) {
  startUp();
  window_.minimized = true;
  run(controller_.raiseWindow());
  // The fake's restore leaves the flag set, so it is cleared by hand to show that a window that is
  // not minimized skips "restore".
  window_.minimized = false;
  run(controller_.raiseWindow());
  // Both pulses began at the same virtual time, so one advance ends them together and the two
  // "off" calls come last.
  clock_.advanceBy(std::chrono::milliseconds(100));
  EXPECT_EQ(window_.calls, (Calls{"restore", "show", "skipTaskbar off", "alwaysOnTop on", "focus",
                                  "show", "skipTaskbar off", "alwaysOnTop on", "focus",
                                  "alwaysOnTop off", "alwaysOnTop off"}));
}

TEST_F(DesktopWindowControllerTest, CloseHidesToTheTrayOrQuitsWithoutATrayHost) {
  startUp();
  window_.closeHandler();
  EXPECT_EQ(window_.calls, (Calls{"hide", "skipTaskbar on"}));
  EXPECT_FALSE(controller_.quitting());

  window_.calls.clear();
  // The outcome is read at each close, not remembered from set-up, so losing the tray host turns
  // the next close into a quit.
  tray_.hostOutcome = TrayOutcome::noTrayHost;
  window_.closeHandler();
  EXPECT_EQ(window_.calls, (Calls{"destroy tray", "destroy window"}));
  EXPECT_TRUE(controller_.quitting());

  window_.calls.clear();
  // Once quitting, a further close does nothing, so tray and window are destroyed just once.
  window_.closeHandler();
  EXPECT_TRUE(window_.calls.empty());
}

TEST_F(DesktopWindowControllerTest, QuitLocksAndWaitsForTheClipboardBeforeDestroying) {
  startUp();
  // The coroutine reads this from the closure after its delay, so the closure must stay alive
  // until then; onSuspend holds it.
  controller_.onSuspend = [this]() -> platform::Task<void> {
    window_.calls.push_back("lock");
    co_await clock_.delay(std::chrono::milliseconds(5));
    window_.calls.push_back("clipboard cleared");
  };
  run(controller_.quitApp());
  EXPECT_EQ(window_.calls, (Calls{"lock"}));
  // The listener is removed before the wait ends, so a tray click cannot start another action
  // while the clipboard is still being cleared.
  EXPECT_FALSE(tray_.listener);

  clock_.advanceBy(std::chrono::milliseconds(5));
  EXPECT_EQ(window_.calls, (Calls{"lock", "clipboard cleared", "destroy tray", "destroy window"}));
}

TEST_F(DesktopWindowControllerTest, OnlySuspendRunsTheLockAndOnlyOnceItIsSet) {
  int locks = 0;
  // With no callback set, a suspend call must simply finish instead of invoking an empty function.
  run(controller_.onPowerCall("suspend"));
  EXPECT_EQ(locks, 0);

  controller_.onSuspend = [&locks]() -> platform::Task<void> {
    ++locks;
    co_return;
  };
  run(controller_.onPowerCall("resume"));
  EXPECT_EQ(locks, 0);
  run(controller_.onPowerCall("suspend"));
  EXPECT_EQ(locks, 1);
}

TEST_F(DesktopWindowControllerTest, TheTrayIconIsRelativeInsideASandboxPackage) {
  struct Case {
    const char* name;
    bool flatpak;
    bool snap;
    const char* iconName;
  };
  const Case cases[] = {
      {"neither", false, false, "/opt/brimlode/data/assets/icons/app_icon.png"},
      {"FLATPAK_ID", true, false, "assets/icons/app_icon.png"},
      {"SNAP", false, true, "assets/icons/app_icon.png"},
      {"both", true, true, "assets/icons/app_icon.png"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // The environment belongs to the whole process, so each row first removes what the one before
    // it set.
    unsetenv("FLATPAK_ID");
    unsetenv("SNAP");
    if (row.flatpak) setenv("FLATPAK_ID", "", 1);
    if (row.snap) setenv("SNAP", "/snap/x", 1);
    // Repeating this on the same controller works because the icon name is worked out anew on each
    // call. Either variable alone is enough to make it relative.
    run(controller_.setUpTray());
    EXPECT_EQ(tray_.iconName, row.iconName);
    EXPECT_EQ(isSandboxedPackage(), row.flatpak || row.snap);
  }
  // Later tests in this process would otherwise inherit the variables from the last row.
  unsetenv("FLATPAK_ID");
  unsetenv("SNAP");
}

}  // namespace
}  // namespace brimlode::shell
