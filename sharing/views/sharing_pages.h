#pragma once

#include "shell/views/shell_extensions.h"

namespace brimlode::sharing::views {

// The page of "/sharing" (with an optional invitation code as its argument), whose registration
// also brings the settings row "Vault-Sharing" and the manage-vaults sheet's "Teilen"; the
// emergency contacts and invitations pages, which bring their settings rows; and the tab "Notfall"
// of "Passwort vergessen?".
void addSharingPages(shell::views::ShellExtensions& extensions);

}  // namespace brimlode::sharing::views
