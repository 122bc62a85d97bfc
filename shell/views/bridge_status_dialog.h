#pragma once

#include <gtkmm/widget.h>

#include "shell/bridge_status.h"
#include "shell/screen_context.h"

namespace brimlode::shell::views {

// The content of the dialog "Browser-Erweiterung": "Bridge-Status", "Browser-Registrierung" and
// "Verbindungen" with their values, the help text and "OK". Managed.
Gtk::Widget* buildBridgeStatusDialog(ScreenContext& context, const BridgeStatus& bridge);

// Opens the dialog over the settings page.
void showBridgeStatusDialog(SettingsScreen& page, BridgeStatus& bridge);

}  // namespace brimlode::shell::views
