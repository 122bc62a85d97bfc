#pragma once

#include "cloud/views/sync_settings_view.h"
#include "shell/views/shell_extensions.h"

namespace brimlode::cloud::views {

// The page of "/sync", which also brings the settings row "Sync einrichten". `loginCard` fills
// the page's slot of the own cloud's login card; without it the slot stays empty.
void addCloudPages(shell::views::ShellExtensions& extensions, CloudLoginCardHook loginCard = {});

}  // namespace brimlode::cloud::views
