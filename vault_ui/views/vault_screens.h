#pragma once

#include <memory>

#include "shell/screen_context.h"
#include "shell/views/shell_extensions.h"
#include "shell/views/widget_screen.h"

namespace brimlode::vault_ui::views {

// The vault home as a page of the home scaffold, on the root's services.
std::unique_ptr<shell::views::WidgetScreen> makeVaultHomePage(shell::ScreenContext& context);

// What the vault screens hand the shell: the home's first page ("Tresor") and their style rules.
void addVaultScreens(shell::views::ShellExtensions& extensions);

}  // namespace brimlode::vault_ui::views
