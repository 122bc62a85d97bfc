#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/async/task.h"

namespace brimlode::shell {

struct WindowPoint {
  int x = 0;
  int y = 0;
  bool operator==(const WindowPoint&) const = default;
};

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The host's window manager as the desktop window controller drives it; every call may throw
// when the host has no window-manager counterpart.
class DesktopWindow {
 public:
  virtual ~DesktopWindow() = default;

  virtual platform::Task<void> ensureInitialized() = 0;
  virtual platform::Task<void> waitUntilReadyToShow() = 0;
  virtual platform::Task<void> useNormalTitleBar() = 0;
  virtual platform::Task<bool> isFullScreen() = 0;
  virtual platform::Task<void> leaveFullScreen() = 0;
  virtual platform::Task<bool> isMaximized() = 0;
  virtual platform::Task<void> unmaximize() = 0;
  virtual platform::Task<bool> isMinimized() = 0;
  virtual platform::Task<void> restore() = 0;
  virtual platform::Task<void> setSize(WindowSize size) = 0;
  // Moves the window, without animation, to the centre of the visible area of the display that
  // holds the mouse pointer.
  virtual platform::Task<void> centreAtPointer() = 0;
  virtual platform::Task<void> setMinimumSize(WindowSize size) = 0;
  virtual platform::Task<void> setTitle(std::string title) = 0;
  virtual platform::Task<void> show() = 0;
  virtual platform::Task<void> hide() = 0;
  virtual platform::Task<void> focus() = 0;
  virtual platform::Task<void> setAlwaysOnTop(bool alwaysOnTop) = 0;
  virtual platform::Task<void> setSkipTaskbar(bool skip) = 0;
  virtual platform::Task<void> setPreventClose(bool prevent) = 0;
  virtual platform::Task<void> destroy() = 0;
  // Receives the close request while the close button is intercepted; empty removes it.
  virtual void setCloseHandler(std::function<void()> handler) = 0;
};

enum class TrayEventKind {
  leftPressed,
  leftReleased,
  rightPressed,
  rightReleased,
  menuItemClicked,
};

struct TrayEvent {
  TrayEventKind kind = TrayEventKind::leftPressed;
  int64_t itemId = 0;  // for menuItemClicked
};

struct TrayMenuItem {
  int64_t id = 0;
  std::string key;    // empty for a separator
  std::string label;  // empty for a separator
  bool separator = false;
};

// Whether anything shows the tray icon right now; it may change while the program runs.
enum class TrayOutcome { statusNotifier, xembed, noTrayHost };

// The system tray's icon with its context menu.
class TrayIcon {
 public:
  virtual ~TrayIcon() = default;

  // `iconName` as the host wants it (a path); `pixmapFile` is always an absolute PNG file.
  virtual platform::Task<void> setIcon(std::string iconName, std::string pixmapFile) = 0;
  virtual platform::Task<void> setToolTip(std::string text) = 0;
  virtual platform::Task<void> setContextMenu(std::vector<TrayMenuItem> items) = 0;
  // Empty removes the listener.
  virtual void setListener(std::function<void(const TrayEvent&)> listener) = 0;
  virtual platform::Task<void> popUpContextMenu() = 0;
  virtual platform::Task<void> destroy() = 0;
  virtual TrayOutcome outcome() const = 0;
};

}  // namespace brimlode::shell
