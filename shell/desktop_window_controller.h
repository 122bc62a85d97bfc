#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/preferences.h"
#include "shell/desktop_host.h"

namespace brimlode::shell {

inline constexpr char kTrayIconAsset[] = "assets/icons/app_icon.png";
inline constexpr char kTrayToolTip[] = "Brimlode — Passwort-Manager";
inline constexpr char kWindowTitle[] = "Brimlode";
inline constexpr WindowSize kWindowSize{480, 720};
inline constexpr WindowSize kWindowMinimumSize{380, 560};
inline constexpr std::chrono::milliseconds kAlwaysOnTopPulse{100};
inline constexpr int64_t kTrayShowItemId = 1;
inline constexpr int64_t kTrayQuitItemId = 3;

// True when the process runs inside a Flatpak or Snap package.
bool isSandboxedPackage();

// The program's desktop behaviour: the one window sized, centred and titled; the tray with its
// menu; the close button hiding the window to the tray; the lock on a system suspend.
class DesktopWindowController {
 public:
  // `dataFolder` is the bundle's data folder next to the executable.
  DesktopWindowController(DesktopWindow& window, TrayIcon& tray, platform::Preferences& preferences,
                          platform::Timers& timers, std::filesystem::path dataFolder);
  DesktopWindowController(const DesktopWindowController&) = delete;
  DesktopWindowController& operator=(const DesktopWindowController&) = delete;
  ~DesktopWindowController();

  bool initialised() const { return initialised_; }
  bool quitting() const { return quitting_; }
  // Locks every vault and waits until the clipboard is cleared; run on a suspend and before
  // quitting.
  std::function<platform::Task<void>()> onSuspend;

  // Runs at most once to its end; a failing window or tray call ends it with that failure.
  platform::Task<void> setUp();
  platform::Task<void> applyWindowOptions(std::function<platform::Task<void>()> callback);
  bool readStartMinimized();
  platform::Task<void> showOrHideAtStart(bool startMinimized);
  platform::Task<void> setUpTray();
  platform::Task<void> onTrayEvent(TrayEvent event);
  platform::Task<void> showWindow();
  // For a prompt the user must see: a minimized window is restored first, then shown in front.
  platform::Task<void> raiseWindow();
  platform::Task<void> onWindowClose();
  platform::Task<void> quitApp();
  // The power channel's calls: "suspend" runs `onSuspend` when set; every other method nothing.
  platform::Task<void> onPowerCall(std::string method);

  // The tray icon as the host is given it.
  std::string trayIconName() const;

 private:
  DesktopWindow& window_;
  TrayIcon& tray_;
  platform::Preferences& preferences_;
  platform::Timers& timers_;
  std::filesystem::path dataFolder_;
  bool initialised_ = false;
  bool quitting_ = false;
};

}  // namespace brimlode::shell
