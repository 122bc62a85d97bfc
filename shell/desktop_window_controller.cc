/*
 * Drives the one window and the tray icon through their host interfaces. setUp() sizes the window,
 * shows or hides it, then installs the close handler and the tray listener; from then on host
 * events arrive through those two, and each is spawned as its own task. Closing the window hides
 * it while a tray can bring it back, and quitApp() is the way out, reached from the menu or from a
 * close without a tray host. Both paths check quitting_, so the shutdown runs once.
 */
#include "shell/desktop_window_controller.h"

#include <cstdlib>
#include <vector>

#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"
#include "shell/settings_screen.h"

namespace brimlode::shell {

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("DesktopWindowController");
  return log;
}

// The host's menu and the lookup in onTrayEvent() use this same list, so ids and keys agree. It is
// static, so that loop may hold a reference into it across a wait.
const std::vector<TrayMenuItem>& trayMenu() {
  static const std::vector<TrayMenuItem> items = {
      {.id = kTrayShowItemId, .key = "show", .label = "Öffnen"},
      {.id = 2, .key = "", .label = "", .separator = true},
      {.id = kTrayQuitItemId, .key = "quit", .label = "Beenden"},
  };
  return items;
}

}  // namespace

bool isSandboxedPackage() {
  return std::getenv("FLATPAK_ID") != nullptr || std::getenv("SNAP") != nullptr;
}

DesktopWindowController::DesktopWindowController(DesktopWindow& window, TrayIcon& tray,
                                                 platform::Preferences& preferences,
                                                 platform::Timers& timers,
                                                 std::filesystem::path dataFolder)
    : window_(window),
      tray_(tray),
      preferences_(preferences),
      timers_(timers),
      dataFolder_(std::move(dataFolder)) {}

DesktopWindowController::~DesktopWindowController() {
  // Both handlers capture `this`, so the host must drop them before the controller goes.
  window_.setCloseHandler({});
  tray_.setListener({});
}

platform::Task<void> DesktopWindowController::setUp() {
  if (initialised_) co_return;
  co_await window_.ensureInitialized();
  bool startMinimized = readStartMinimized();
  co_await applyWindowOptions([this, startMinimized] { return showOrHideAtStart(startMinimized); });
  window_.setCloseHandler([this] { platform::spawn(onWindowClose()); });
  // The answer is not awaited: a refusal shows up as a close button that closes.
  platform::spawn([](DesktopWindow& window) -> platform::Task<void> {
    // The window comes in as a parameter because the lambda is a temporary: captures would be gone
    // after this statement, while parameters are kept in the coroutine's frame.
    try {
      co_await window.setPreventClose(true);
    } catch (...) {
      logger().warning("Intercepting the close button failed: " +
                       platform::describeException(std::current_exception()));
    }
  }(window_));
  co_await setUpTray();
  // Set only at the end, so a setup that failed half-way can be run again.
  initialised_ = true;
}

platform::Task<void> DesktopWindowController::applyWindowOptions(
    std::function<platform::Task<void>()> callback) {
  co_await window_.waitUntilReadyToShow();
  co_await window_.useNormalTitleBar();
  // Each answer is held apart: the compiler mishandles an awaited condition.
  const bool fullScreen = co_await window_.isFullScreen();
  if (fullScreen) co_await window_.leaveFullScreen();
  const bool maximized = co_await window_.isMaximized();
  if (maximized) co_await window_.unmaximize();
  const bool minimized = co_await window_.isMinimized();
  if (minimized) co_await window_.restore();
  // The size is set after full screen, maximized and minimized are undone, since such a state
  // would otherwise govern the window's extent, and before centring, which depends on the size.
  // The callback runs last, so the window appears finished.
  co_await window_.setSize(kWindowSize);
  co_await window_.centreAtPointer();
  co_await window_.setMinimumSize(kWindowMinimumSize);
  co_await window_.setTitle(kWindowTitle);
  co_await callback();
}

bool DesktopWindowController::readStartMinimized() {
  try {
    // An unset preference counts as false, as does a failed read, so the window is then shown.
    return preferences_.getBool(kStartMinimizedToTrayKey).value_or(false);
  } catch (...) {
    logger().warning("Reading the start-minimized preference failed: " +
                     platform::describeException(std::current_exception()));
    return false;
  }
}

platform::Task<void> DesktopWindowController::showOrHideAtStart(bool startMinimized) {
  // Without a tray host a hidden window could never be opened again.
  if (startMinimized && tray_.outcome() != TrayOutcome::noTrayHost) {
    co_await window_.hide();
    co_await window_.setSkipTaskbar(true);
  } else {
    co_await window_.show();
    co_await window_.focus();
  }
}

std::string DesktopWindowController::trayIconName() const {
  if (isSandboxedPackage()) return kTrayIconAsset;
  return (dataFolder_ / kTrayIconAsset).string();
}

platform::Task<void> DesktopWindowController::setUpTray() {
  co_await tray_.setIcon(trayIconName(), (dataFolder_ / kTrayIconAsset).string());
  co_await tray_.setToolTip(kTrayToolTip);
  co_await tray_.setContextMenu(trayMenu());
  tray_.setListener([this](const TrayEvent& event) { platform::spawn(onTrayEvent(event)); });
}

// The event is taken by value, since the listener's reference may end while the task still waits.
platform::Task<void> DesktopWindowController::onTrayEvent(TrayEvent event) {
  switch (event.kind) {
    case TrayEventKind::leftPressed:
      co_await showWindow();
      break;
    case TrayEventKind::rightPressed:
      co_await tray_.popUpContextMenu();
      break;
    case TrayEventKind::menuItemClicked:
      // Id 3 finds the entry with the key "quit" and so quits; the separator's empty key or an
      // unknown id does nothing.
      for (const TrayMenuItem& item : trayMenu()) {
        if (item.id != event.itemId) continue;
        if (item.key == "show") co_await showWindow();
        if (item.key == "quit") co_await quitApp();
      }
      break;
    case TrayEventKind::leftReleased:
    case TrayEventKind::rightReleased:
      break;
  }
}

platform::Task<void> DesktopWindowController::raiseWindow() {
  const bool minimized = co_await window_.isMinimized();
  if (minimized) co_await window_.restore();
  co_await showWindow();
}

platform::Task<void> DesktopWindowController::showWindow() {
  co_await window_.show();
  co_await window_.setSkipTaskbar(false);
  // Being on top for 100 ms lifts the window over the others; it is then released so that it does
  // not stay there.
  co_await window_.setAlwaysOnTop(true);
  co_await window_.focus();
  co_await timers_.delay(kAlwaysOnTopPulse);
  co_await window_.setAlwaysOnTop(false);
}

platform::Task<void> DesktopWindowController::onWindowClose() {
  if (quitting_) co_return;
  // Hidden without a tray host, the window could never come back: closing then quits.
  if (tray_.outcome() == TrayOutcome::noTrayHost) {
    co_await quitApp();
    co_return;
  }
  co_await window_.hide();
  co_await window_.setSkipTaskbar(true);
}

platform::Task<void> DesktopWindowController::quitApp() {
  if (quitting_) co_return;
  // Set before the first wait, so a second quit or a close request arriving meanwhile returns at
  // once. A failing onSuspend is only logged: quitting goes on, but not before that call has
  // ended.
  quitting_ = true;
  tray_.setListener({});
  if (onSuspend) {
    try {
      co_await onSuspend();
    } catch (...) {
      logger().warning("Locking before quitting failed: " +
                       platform::describeException(std::current_exception()));
    }
  }
  co_await tray_.destroy();
  co_await window_.destroy();
}

platform::Task<void> DesktopWindowController::onPowerCall(std::string method) {
  // Here a failure of onSuspend reaches the caller, unlike in quitApp().
  if (method == "suspend" && onSuspend) co_await onSuspend();
}

}  // namespace brimlode::shell
