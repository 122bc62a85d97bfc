#pragma once

#include "shell/views/shell_extensions.h"

namespace brimlode::shell::views {

// Adds the shell's own screens to what the subsystems registered: the unlock screen as the start
// screen's page and under "/unlock", with the subsystems' tabs of "Passwort vergessen?".
void addShellPages(ShellExtensions& extensions);

}  // namespace brimlode::shell::views
