#pragma once

#include "shell/settings_screen.h"

namespace brimlode::data_tools::views {

// The data tools' rows of the settings page: "Importieren", "Exportieren" (over the export
// format sheet), "Alle Tresore sichern" from two vaults on, "Passwort-Prüfung" and
// "Sicherheitsstatus".
void addDataToolsSettingsRows(shell::SettingsScreen& page, shell::SettingsRows& rows);

}  // namespace brimlode::data_tools::views
