#pragma once

#include <any>
#include <memory>

#include "shell/screen_context.h"
#include "shell/views/shell_extensions.h"
#include "shell/views/widget_screen.h"

namespace brimlode::vault_ui::views {

// The vault home as a page of the home scaffold, on the root's services.
std::unique_ptr<shell::views::WidgetScreen> makeVaultHomePage(shell::ScreenContext& context);

// "/entry/detail" with the entry id, on the root's services.
std::unique_ptr<shell::RouteScreen> makeEntryDetailPage(shell::ScreenContext& context,
                                                        const std::any& argument);

// What the vault screens hand the shell: the home's first page ("Tresor"), the entry detail's
// route and their style rules.
void addVaultScreens(shell::views::ShellExtensions& extensions);

}  // namespace brimlode::vault_ui::views
