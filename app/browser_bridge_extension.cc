#include "app/browser_bridge_extension.h"

#include "bridge/browser_bridge.h"
#include "engine/executable_directory.h"
#include "engine/lifecycle.h"
#include "platform/async/timers.h"
#include "platform/clock.h"

namespace brimlode::app {
namespace {

bridge::BrowserBridge& processBridge() {
  static bridge::BrowserBridge instance(platform::systemClock(), platform::systemTimers(),
                                        engine::executableDirectory());
  return instance;
}

}  // namespace

void addBrowserBridge(shell::views::ShellExtensions& extensions) {
  extensions.servicesStarted.push_back([](const shell::AppServices& services) {
    static const platform::Subscription stopAtShutdown =
        engine::onLifecycleStateChanged([](engine::LifecycleState state) {
          if (state == engine::LifecycleState::detached) processBridge().stop();
        });
    return processBridge().start(services.vault, &services.biometric, services.lockout);
  });
  // With the bridge the browser extension can reach the program: the home screen may offer it.
  extensions.homeStartTasks.browserBridge = true;
}

}  // namespace brimlode::app
