#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/subscription.h"
#include "shell/settings_screen.h"

namespace brimlode::shell {

// What the settings page shows of the browser bridge.
class BridgeStatus {
 public:
  virtual ~BridgeStatus() = default;
  virtual bool isRunning() const = 0;
  virtual std::optional<int> port() const = 0;
  // Whether the browser registration (the native-messaging host) was found.
  virtual bool registrationFound() const = 0;
  virtual size_t connectionCount() const = 0;
  // Runs the listener on each change of the above.
  virtual platform::Subscription addListener(std::function<void()> listener) = 0;
};

// The subtitle of "Browser-Autofill": "Nicht gestartet", or "Aktiv • Browser registriert •
// 1 Verbindung" and the like.
std::string bridgeStatusText(const BridgeStatus& bridge);

// The dialog "Browser-Erweiterung": three label and value lines and the help text below them.
struct BridgeStatusDialogContent {
  std::string bridgeState;
  std::string registration;
  std::string connections;
  std::string help;
};
BridgeStatusDialogContent bridgeStatusDialogContent(const BridgeStatus& bridge);

// The row "Browser-Autofill" over the bridge; `showDialog` opens the dialog for the page.
SettingsRowRegistration browserAutofillRow(
    BridgeStatus& bridge,
    std::function<void(SettingsScreen& page, BridgeStatus& bridge)> showDialog);

}  // namespace brimlode::shell
