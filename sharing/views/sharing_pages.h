#pragma once

#include "shell/views/shell_extensions.h"

namespace brimlode::sharing::views {

// The page of "/sharing" (with an optional invitation code as its argument); its registration
// also brings the settings row "Vault-Sharing" and the manage-vaults sheet's "Teilen".
void addSharingPages(shell::views::ShellExtensions& extensions);

}  // namespace brimlode::sharing::views
