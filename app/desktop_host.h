#pragma once

#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "core/unlock/unlock_lockout.h"
#include "engine/method_channel.h"
#include "platform/async/timers.h"
#include "platform/preferences.h"
#include "platform/tray/system_tray.h"
#include "platform/window/screen_info_client.h"
#include "platform/window/window_manager_client.h"
#include "shell/desktop_host.h"
#include "shell/desktop_window_controller.h"

namespace brimlode::app {

// The desktop window controller's window: the host's window-manager and screen-information
// plug-ins.
class PluginDesktopWindow final : public shell::DesktopWindow {
 public:
  platform::Task<void> ensureInitialized() override;
  platform::Task<void> waitUntilReadyToShow() override;
  platform::Task<void> useNormalTitleBar() override;
  platform::Task<bool> isFullScreen() override;
  platform::Task<void> leaveFullScreen() override;
  platform::Task<bool> isMaximized() override;
  platform::Task<void> unmaximize() override;
  platform::Task<bool> isMinimized() override;
  platform::Task<void> restore() override;
  platform::Task<void> setSize(shell::WindowSize size) override;
  platform::Task<void> centreAtPointer() override;
  platform::Task<void> setMinimumSize(shell::WindowSize size) override;
  platform::Task<void> setTitle(std::string title) override;
  platform::Task<void> show() override;
  platform::Task<void> hide() override;
  platform::Task<void> focus() override;
  platform::Task<void> setAlwaysOnTop(bool alwaysOnTop) override;
  platform::Task<void> setSkipTaskbar(bool skip) override;
  platform::Task<void> setPreventClose(bool prevent) override;
  platform::Task<void> destroy() override;
  void setCloseHandler(std::function<void()> handler) override;

 private:
  platform::WindowManagerClient windowManager_;
  platform::ScreenInfoClient screens_;
};

// The desktop window controller's tray: the program's own tray library.
class SystemTrayIcon final : public shell::TrayIcon {
 public:
  SystemTrayIcon();

  platform::Task<void> setIcon(std::string iconName, std::string pixmapFile) override;
  platform::Task<void> setToolTip(std::string text) override;
  platform::Task<void> setContextMenu(std::vector<shell::TrayMenuItem> items) override;
  void setListener(std::function<void(const shell::TrayEvent&)> listener) override;
  platform::Task<void> popUpContextMenu() override;
  platform::Task<void> destroy() override;
  shell::TrayOutcome outcome() const override;

 private:
  platform::SystemTray tray_;
};

// The desktop window, its tray and the power channel, for the rest of the process. Made, the
// suspend lock already holds: the channel's handler is in place and a suspend locks every vault
// and waits for the clipboard to be cleared and for the failed-unlock count to be stored, whether
// or not the window and tray set-up succeeds.
class DesktopParts {
 public:
  DesktopParts(core::VaultService& vault, core::SecureClipboard& clipboard,
               core::UnlockLockout& lockout, platform::Preferences& preferences,
               platform::Timers& timers);

  shell::DesktopWindowController& controller() { return controller_; }

 private:
  PluginDesktopWindow window_;
  SystemTrayIcon tray_;
  shell::DesktopWindowController controller_;
  engine::MethodChannel power_{"brimlode/power"};
};

}  // namespace brimlode::app
