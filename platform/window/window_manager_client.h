#pragma once

#include <functional>
#include <string>

#include "engine/method_channel.h"
#include "platform/async/task.h"
#include "platform/window/screen_geometry.h"

namespace brimlode::platform {

enum class TitleBarStyle { normal, hidden };

// The application's side of the window-manager plug-in ("brimlode/window_manager"). Every call
// throws MissingPluginException when the host has no window-manager plug-in and
// PlatformException when the plug-in reports an error. One instance per process: the channel
// has one event handler.
class WindowManagerClient {
 public:
  WindowManagerClient();

  Task<void> ensureInitialized();
  // Ready as soon as the window exists; never waits for the first frame.
  Task<void> waitUntilReadyToShow();
  Task<void> setTitleBarStyle(TitleBarStyle style, bool windowButtonsVisible);
  Task<bool> isFullScreen();
  Task<void> setFullScreen(bool fullScreen);
  Task<bool> isMaximized();
  Task<void> unmaximize();
  Task<bool> isMinimized();
  Task<void> restore();
  Task<void> setSize(Size size);
  Task<Size> getSize();
  Task<void> setPosition(Point topLeft);
  Task<void> setMinimumSize(Size size);
  Task<void> setTitle(std::string title);
  // Before the first frame, show and hide decide whether the first frame shows the window.
  Task<void> show();
  Task<void> hide();
  Task<void> focus();
  Task<void> setAlwaysOnTop(bool alwaysOnTop);
  Task<void> setSkipTaskbar(bool skip);
  // While on, the close button sends the event "close" instead of closing the window.
  Task<void> setPreventClose(bool prevent);
  Task<void> destroy();

  // Receives the window's events ("close"); an empty handler removes it.
  void setEventHandler(std::function<void(const std::string& event)> handler);

 private:
  Task<void> call(std::string method, engine::Variant arguments = engine::Variant());
  Task<bool> query(std::string method);

  engine::MethodChannel channel_;
};

}  // namespace brimlode::platform
