#pragma once

#include <type_traits>

#include "core/biometric/biometric_service.h"
#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "core/unlock/unlock_lockout.h"
#include "platform/app_lifecycle.h"
#include "platform/async/timers.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "shell/crash_reporting_switch.h"
#include "shell/sync_service_access.h"
#include "shell/theme_settings.h"
#include "shell/unlock_session.h"

namespace brimlode::shell {

class DesktopWindowController;

// The long-lived objects that start-up makes and the root owns for the whole run, as screens look
// them up by type: `services.get<core::VaultService>()`.
struct AppServices {
  core::VaultService& vault;
  core::BiometricService& biometric;
  SyncServiceAccess& sync;
  ThemeSettings& theme;
  core::UnlockLockout& lockout;
  UnlockSession& unlockSession;
  core::SecureClipboard& clipboard;
  platform::Preferences& preferences;
  const platform::Clock& clock;
  platform::Timers& timers;
  CrashReportingSwitch& crashReporting;
  // The program window's life-cycle (hidden, minimized, focus).
  platform::AppLifecycle& lifecycle;
  // Where the manage-vaults sheet makes firm vaults; none: the sheet offers no firm vault.
  core::FirmVaultCreator* firmVaults = nullptr;
  // The desktop window and its tray once start-up has made them; none without a desktop.
  DesktopWindowController* desktopWindow = nullptr;

  template <typename Service>
  auto& get() const {
    if constexpr (std::is_same_v<Service, core::VaultService>) {
      return vault;
    } else if constexpr (std::is_same_v<Service, core::BiometricService>) {
      return biometric;
    } else if constexpr (std::is_same_v<Service, SyncServiceAccess>) {
      return sync;
    } else if constexpr (std::is_same_v<Service, ThemeSettings>) {
      return theme;
    } else if constexpr (std::is_same_v<Service, core::UnlockLockout>) {
      return lockout;
    } else if constexpr (std::is_same_v<Service, UnlockSession>) {
      return unlockSession;
    } else if constexpr (std::is_same_v<Service, core::SecureClipboard>) {
      return clipboard;
    } else if constexpr (std::is_same_v<Service, platform::Preferences>) {
      return preferences;
    } else if constexpr (std::is_same_v<Service, platform::Clock>) {
      return clock;
    } else if constexpr (std::is_same_v<Service, platform::Timers>) {
      return timers;
    } else if constexpr (std::is_same_v<Service, CrashReportingSwitch>) {
      return crashReporting;
    } else {
      static_assert(std::is_same_v<Service, platform::AppLifecycle>, "not a service of the root");
      return lifecycle;
    }
  }
};

}  // namespace brimlode::shell
