#pragma once

#include "shell/views/shell_extensions.h"

namespace brimlode::app {

// Adds the browser bridge's start to the start-up steps and lets the home screen offer the browser
// extension. The process has one bridge; it stops (server closed, bridge info file withdrawn) when
// the application shuts down.
void addBrowserBridge(shell::views::ShellExtensions& extensions);

}  // namespace brimlode::app
