#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "shell/screen_context.h"
#include "shell/views/shell_extensions.h"
#include "shell/views/widget_screen.h"
#include "vault_ui/vault_home_screen.h"

namespace brimlode::vault_ui::views {

// The vault home as a page of the home scaffold, on the root's services, refreshing with the
// quiet sync when there is one.
std::unique_ptr<shell::views::WidgetScreen> makeVaultHomePage(
    shell::ScreenContext& context, VaultHomeScreen::QuietSync quietSync = {});

// "/entry/detail" with the entry id, on the root's services.
std::unique_ptr<shell::RouteScreen> makeEntryDetailPage(shell::ScreenContext& context,
                                                        const std::any& argument);
// "/entry/new" without an id, "/entry/edit" with the entry's id, on the root's services.
std::unique_ptr<shell::RouteScreen> makeEntryEditorPage(shell::ScreenContext& context,
                                                        std::optional<std::string> entryId);

// The home's "OTP" and "Generator" pages, on the root's services.
std::unique_ptr<shell::views::WidgetScreen> makeTotpOverviewPage(shell::ScreenContext& context);
std::unique_ptr<shell::views::WidgetScreen> makePasswordGeneratorPage(
    shell::ScreenContext& context);

// What the vault screens hand the shell: the home's pages "Tresor", "OTP" and "Generator", the
// entry detail's route and their style rules. The home refreshes with the extensions' quiet sync,
// so that is set before.
void addVaultScreens(shell::views::ShellExtensions& extensions);

}  // namespace brimlode::vault_ui::views
