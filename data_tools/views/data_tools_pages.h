#pragma once

#include "shell/views/shell_extensions.h"

namespace brimlode::data_tools::views {

// The pages of "/security-health" and "/breach-check" (the range service's own host, the
// system's roots).
void addDataToolsPages(shell::views::ShellExtensions& extensions);

}  // namespace brimlode::data_tools::views
