/*
 * Turns the state of the browser bridge into German texts for a settings row and its dialog. The
 * texts are computed from the bridge on each call and nothing is cached here. The row ties the two
 * together: it follows the bridge's changes through the page, and activating it opens the dialog.
 */
#include "shell/bridge_status.h"

#include <utility>

namespace brimlode::shell {

std::string bridgeStatusText(const BridgeStatus& bridge) {
  if (!bridge.isRunning()) return "Nicht gestartet";
  const size_t count = bridge.connectionCount();
  // The explicit std::string makes the + signs join strings instead of adding pointers. A count of
  // 1 gives "1 Verbindung", while 0 and 2 give "0 Verbindungen" and "2 Verbindungen".
  return std::string("Aktiv • ") +
         (bridge.registrationFound() ? "Browser registriert" : "NMH nicht gefunden") + " • " +
         std::to_string(count) + " Verbindung" + (count == 1 ? "" : "en");
}

BridgeStatusDialogContent bridgeStatusDialogContent(const BridgeStatus& bridge) {
  BridgeStatusDialogContent content;
  const std::optional<int> port = bridge.port();
  // Active needs a known port as well as a running bridge, and the port is dereferenced only when
  // it is there.
  content.bridgeState = bridge.isRunning() && port ? "Aktiv (Port " + std::to_string(*port) + ")"
                                                   : std::string("Nicht gestartet");
  content.registration = bridge.registrationFound() ? "Registriert" : "Nicht registriert";
  content.connections = std::to_string(bridge.connectionCount());
  content.help =
      bridge.registrationFound()
          ? "Die Browser-Erweiterung wurde automatisch registriert.\n\nInstalliere \"Brimlode "
            "Autofill\" aus dem Chrome Web Store oder Edge Add-ons Store, um Passwörter im "
            "Browser automatisch auszufüllen."
          : "Die Native-Host-Datei wurde nicht gefunden. Bitte stelle sicher, dass Brimlode "
            "korrekt installiert ist.\n\nBei einer manuellen Installation:\n"
            "browser_extension/native_host/\n"
            "→ c++ -std=c++20 -O2 -o bin/brimlode_native_host brimlode_native_host.cc\n"
            "→ ./install_host";
  return content;
}

SettingsRowRegistration browserAutofillRow(
    BridgeStatus& bridge,
    std::function<void(SettingsScreen& page, BridgeStatus& bridge)> showDialog) {
  // The bridge is captured by reference here and in the row's callbacks, so it must outlive the
  // registration and the pages built from it.
  return [&bridge, showDialog = std::move(showDialog)](SettingsScreen& page, SettingsRows& rows) {
    page.follow([&bridge](std::function<void()> changed) {
      return bridge.addListener(std::move(changed));
    });
    rows.add({.place = SettingsRowPlace::browserAutofill,
              .iconName = "web-browser-symbolic",
              .title = "Browser-Autofill",
              .subtitle = [&bridge] { return bridgeStatusText(bridge); },
              .activate =
                  [&page, &bridge, showDialog] {
                    // An empty showDialog is allowed and makes the row do nothing; calling it
                    // would throw std::bad_function_call.
                    if (page.shown() && showDialog) showDialog(page, bridge);
                  }});
  };
}

}  // namespace brimlode::shell
