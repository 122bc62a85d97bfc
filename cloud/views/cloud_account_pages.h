#pragma once

#include "cloud/sync_service.h"
#include "shell/app_services.h"
#include "shell/settings_screen.h"
#include "shell/views/shell_extensions.h"

namespace brimlode::cloud::views {

// The root's sync access is the sync service itself.
SyncService& syncServiceOf(const shell::AppServices& app);

// The settings rows "Konto-E-Mail ändern" and "Konto löschen" with their dialogs, shown while the
// own cloud is signed in.
void addCloudAccountSettingsRows(shell::SettingsScreen& page, shell::SettingsRows& rows);

// The cloud account's screens outside the sync page: the tab "Tresor löschen" of "Passwort
// vergessen?" and the account rows of the settings page.
void addCloudAccountScreens(shell::views::ShellExtensions& extensions);

}  // namespace brimlode::cloud::views
