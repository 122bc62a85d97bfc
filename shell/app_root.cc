#include "shell/app_root.h"

#include <glib.h>

#include <string>

namespace brimlode::shell {

using core::VaultState;

AppRoot::AppRoot(const AppServices& services, Navigator& navigator)
    : services_(services),
      navigator_(navigator),
      stateWatch_([&vault = services.vault](
                      auto listener) { return vault.addListener(std::move(listener)); },
                  [&vault = services.vault] { return vault.state(); },
                  [this](const VaultState& before, const VaultState& now) {
                    onVaultStateChanged(before, now);
                  }) {
  g_set_application_name(std::string(kApplicationName).c_str());
}

void AppRoot::onVaultStateChanged(VaultState before, VaultState now) {
  const bool wasOpen = before == VaultState::unlocked || before == VaultState::loading;
  if (wasOpen && now != VaultState::unlocked) navigator_.closeAllAboveFirst();
}

void AppRoot::wrapWithActivityListener(const UserActivitySource& source) {
  activity_ = source([&vault = services_.vault] { vault.restartAutoLockTimer(); });
}

void AppRoot::setNavigationObserver(NavigationListener observer) {
  observer_.reset();
  observer_ = navigator_.addObserver(std::move(observer));
}

}  // namespace brimlode::shell
