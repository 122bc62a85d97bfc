#pragma once

#include "shell/views/shell_extensions.h"

namespace brimlode::data_tools::views {

// The pages of "/import", "/security-health" and "/breach-check" (the breach check with the range
// service's own host and the system's roots), and their rows of the settings page.
void addDataToolsPages(shell::views::ShellExtensions& extensions);

}  // namespace brimlode::data_tools::views
