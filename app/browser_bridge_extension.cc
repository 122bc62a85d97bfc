/*
 * Hooks the process's one browser bridge into start-up and the settings page. Registration only
 * stores a step and a row; the bridge itself is made on the first call of processBridge(), whoever
 * makes it. The start-up step subscribes to shutdown, passes on the window raiser and then starts
 * the bridge, while the status object reads the same instance.
 */
#include "app/browser_bridge_extension.h"

#include "bridge/browser_bridge.h"
#include "engine/executable_directory.h"
#include "engine/lifecycle.h"
#include "platform/async/timers.h"
#include "platform/clock.h"
#include "shell/bridge_status.h"
#include "shell/desktop_window_controller.h"
#include "shell/views/bridge_status_dialog.h"

namespace brimlode::app {
namespace {

bridge::BrowserBridge& processBridge() {
  // A function-local static: built once, on first use, with the system clock and timers, and
  // shared by the start step, the shutdown handler and the settings row.
  static bridge::BrowserBridge instance(platform::systemClock(), platform::systemTimers(),
                                        engine::executableDirectory());
  return instance;
}

// The settings page's view of the process's bridge.
class ProcessBridgeStatus final : public shell::BridgeStatus {
 public:
  bool isRunning() const override { return processBridge().isRunning(); }
  std::optional<int> port() const override { return processBridge().port(); }
  bool registrationFound() const override { return processBridge().manifestsInstalled(); }
  size_t connectionCount() const override { return processBridge().connectionCount(); }
  platform::Subscription addListener(std::function<void()> listener) override {
    return processBridge().addListener(std::move(listener));
  }
};

// A biometric unlock of the extension brings the program's window to the front for its prompt.
class DesktopWindowRaiser final : public bridge::WindowRaiser {
 public:
  explicit DesktopWindowRaiser(shell::DesktopWindowController& window) : window_(window) {}
  platform::Task<void> raise() override { return window_.raiseWindow(); }

 private:
  shell::DesktopWindowController& window_;
};

}  // namespace

void addBrowserBridge(shell::views::ShellExtensions& extensions) {
  extensions.servicesStarted.push_back([](const shell::AppServices& services) {
    // Static, so the subscription outlives this step; it is made before the start, and states
    // other than detached leave the bridge running.
    static const platform::Subscription stopAtShutdown =
        engine::onLifecycleStateChanged([](engine::LifecycleState state) {
          if (state == engine::LifecycleState::detached) processBridge().stop();
        });
    // Null when the desktop parts could not be made; the bridge then starts without a raiser.
    if (services.desktopWindow != nullptr) {
      static DesktopWindowRaiser raiser(*services.desktopWindow);
      processBridge().setWindowRaiser(&raiser);
    }
    return processBridge().start(services.vault, &services.biometric, services.lockout);
  });
  // With the bridge the browser extension can reach the program: the home screen may offer it.
  extensions.homeStartTasks.browserBridge = true;
  static ProcessBridgeStatus status;
  extensions.settingsRows.push_back(
      shell::browserAutofillRow(status, &shell::views::showBridgeStatusDialog));
}

}  // namespace brimlode::app
