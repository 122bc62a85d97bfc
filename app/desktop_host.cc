/*
 * Adapts the platform's window manager, screen information and tray to the interfaces the shell's
 * desktop window controller works with, and ties the controller to the power channel. Window calls
 * are forwarded as tasks; tray calls act directly on the tray object and finish without waiting.
 * Events go the other way: close events and tray clicks are translated into the shell's terms and
 * passed to the handler last set. DesktopParts owns all of it and decides what must be finished
 * before a suspend is answered.
 */
#include "app/desktop_host.h"

#include <stdexcept>

#include "engine/executable_directory.h"
#include "platform/application_id.h"
#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"
#include "platform/window/screen_geometry.h"
#include "shell/desktop_window_controller.h"

namespace brimlode::app {

platform::Task<void> PluginDesktopWindow::ensureInitialized() {
  return windowManager_.ensureInitialized();
}
platform::Task<void> PluginDesktopWindow::waitUntilReadyToShow() {
  return windowManager_.waitUntilReadyToShow();
}
platform::Task<void> PluginDesktopWindow::useNormalTitleBar() {
  return windowManager_.setTitleBarStyle(platform::TitleBarStyle::normal, true);
}
platform::Task<bool> PluginDesktopWindow::isFullScreen() { return windowManager_.isFullScreen(); }
platform::Task<void> PluginDesktopWindow::leaveFullScreen() {
  return windowManager_.setFullScreen(false);
}
platform::Task<bool> PluginDesktopWindow::isMaximized() { return windowManager_.isMaximized(); }
platform::Task<void> PluginDesktopWindow::unmaximize() { return windowManager_.unmaximize(); }
platform::Task<bool> PluginDesktopWindow::isMinimized() { return windowManager_.isMinimized(); }
platform::Task<void> PluginDesktopWindow::restore() { return windowManager_.restore(); }
platform::Task<void> PluginDesktopWindow::setSize(shell::WindowSize size) {
  return windowManager_.setSize({size.width, size.height});
}

// Gets the window's size, the displays and the pointer one after another, then centres the window
// on the display chosen for the pointer. The size is read at the start, so a resize meant to count
// must be finished before this is called.
platform::Task<void> PluginDesktopWindow::centreAtPointer() {
  const platform::Size size = co_await windowManager_.getSize();
  const std::vector<platform::DisplayInfo> displays = co_await screens_.getDisplays();
  const platform::Point pointer = co_await screens_.getCursorScreenPoint();
  const std::optional<platform::DisplayInfo> display =
      platform::displayContaining(displays, pointer);
  // Without a display there is no area to centre in; the exception reaches whoever awaits the
  // task, and the window is not moved.
  if (!display) throw std::runtime_error("the host reports no display");
  // The visible area is used instead of the whole display, and the position is worked out from the
  // size read above.
  co_await windowManager_.setPosition(platform::centredIn(display->visibleArea, size));
}

platform::Task<void> PluginDesktopWindow::setMinimumSize(shell::WindowSize size) {
  return windowManager_.setMinimumSize({size.width, size.height});
}
platform::Task<void> PluginDesktopWindow::setTitle(std::string title) {
  return windowManager_.setTitle(std::move(title));
}
platform::Task<void> PluginDesktopWindow::show() { return windowManager_.show(); }
platform::Task<void> PluginDesktopWindow::hide() { return windowManager_.hide(); }
platform::Task<void> PluginDesktopWindow::focus() { return windowManager_.focus(); }
platform::Task<void> PluginDesktopWindow::setAlwaysOnTop(bool alwaysOnTop) {
  return windowManager_.setAlwaysOnTop(alwaysOnTop);
}
platform::Task<void> PluginDesktopWindow::setSkipTaskbar(bool skip) {
  return windowManager_.setSkipTaskbar(skip);
}
platform::Task<void> PluginDesktopWindow::setPreventClose(bool prevent) {
  return windowManager_.setPreventClose(prevent);
}
platform::Task<void> PluginDesktopWindow::destroy() { return windowManager_.destroy(); }

void PluginDesktopWindow::setCloseHandler(std::function<void()> handler) {
  // An empty handler removes the event handler altogether. Wrapping it instead would throw
  // std::bad_function_call on the next close event.
  if (!handler) {
    windowManager_.setEventHandler({});
    return;
  }
  // The window manager reports its events by name through this one callback; names other than
  // "close" are dropped here.
  windowManager_.setEventHandler([handler](const std::string& event) {
    if (event == "close") handler();
  });
}

SystemTrayIcon::SystemTrayIcon() : tray_(platform::applicationId(), shell::kWindowTitle) {}

// A coroutine only to fit the interface: there is nothing to await, and the parameters are taken
// by value so that they live in its frame.
platform::Task<void> SystemTrayIcon::setIcon(std::string iconName, std::string pixmapFile) {
  tray_.setIcon(iconName, pixmapFile);
  co_return;
}

platform::Task<void> SystemTrayIcon::setToolTip(std::string text) {
  tray_.setToolTip(text);
  co_return;
}

// Builds the whole menu anew from the items given. The ids are carried over unchanged, because a
// later click is reported by id alone.
platform::Task<void> SystemTrayIcon::setContextMenu(std::vector<shell::TrayMenuItem> items) {
  std::vector<platform::TrayMenuEntry> entries;
  for (const shell::TrayMenuItem& item : items) {
    entries.push_back({.id = item.id, .label = item.label, .separator = item.separator});
  }
  tray_.setMenu(entries);
  co_return;
}

void SystemTrayIcon::setListener(std::function<void(const shell::TrayEvent&)> listener) {
  if (!listener) {
    tray_.setListener({});
    return;
  }
  // Only a menu click carries an id. Choosing the entry with id 3 gives menuItemClicked with
  // itemId 3, while a primary or secondary press gives 0, whatever the tray passed.
  tray_.setListener([listener](platform::TrayClick click, int64_t itemId) {
    switch (click) {
      case platform::TrayClick::primary:
        listener({.kind = shell::TrayEventKind::leftPressed, .itemId = 0});
        break;
      case platform::TrayClick::secondary:
        listener({.kind = shell::TrayEventKind::rightPressed, .itemId = 0});
        break;
      case platform::TrayClick::menuItem:
        listener({.kind = shell::TrayEventKind::menuItemClicked, .itemId = itemId});
        break;
    }
  });
}

platform::Task<void> SystemTrayIcon::popUpContextMenu() {
  tray_.popUpMenu();
  co_return;
}

platform::Task<void> SystemTrayIcon::destroy() {
  tray_.destroy();
  co_return;
}

// Asks the tray for its host at every call, so the answer can differ between calls; a caller
// should not treat an early result as final.
shell::TrayOutcome SystemTrayIcon::outcome() const {
  switch (tray_.host()) {
    case platform::TrayHost::statusNotifier:
      return shell::TrayOutcome::statusNotifier;
    case platform::TrayHost::xembed:
      return shell::TrayOutcome::xembed;
    // Leaves the switch for the return below, which also gives the function a result for a value
    // outside the named ones.
    case platform::TrayHost::none:
      break;
  }
  return shell::TrayOutcome::noTrayHost;
}

// The controller is built from window_ and tray_, so both must stay declared before it in the
// class.
DesktopParts::DesktopParts(core::VaultService& vault, core::SecureClipboard& clipboard,
                           core::UnlockLockout& lockout, platform::Preferences& preferences,
                           platform::Timers& timers)
    : controller_(window_, tray_, preferences, timers, engine::executableDirectory() / "data") {
  // Also the last step before quitting: a failed-unlock count must not be lost with the process.
  controller_.onSuspend = [&vault, &clipboard, &lockout]() -> platform::Task<void> {
    // Locking comes before the first co_await, so the vaults are already locked while the
    // clipboard and the stored count are waited for, and a failure there cannot undo it.
    vault.lockAll();
    co_await clipboard.clear();
    co_await lockout.writesSettled();
  };
  // The launcher holds back the suspend until the call is answered: the answer waits for the lock.
  power_.setMethodCallHandler([this](engine::MethodCall call) {
    // The coroutine takes the controller and the call as parameters instead of captures.
    // Parameters are kept in the coroutine frame, whereas captures would vanish with the temporary
    // lambda at the end of this statement, while the task may still be waiting.
    platform::spawn([](shell::DesktopWindowController& controller,
                       engine::MethodCall call) -> platform::Task<void> {
      try {
        co_await controller.onPowerCall(call.method());
      } catch (...) {
        static const platform::Logger log("Power");
        log.warning("Locking on suspend failed: " +
                    platform::describeException(std::current_exception()));
      }
      // Reached after success and after a caught failure alike, since an unanswered call would
      // keep the suspend held back.
      call.respond(engine::MethodResult::success());
    }(controller_, std::move(call)));
  });
}

}  // namespace brimlode::app
