#pragma once

#include "shell/views/shell_extensions.h"

namespace brimlode::shell::views {

// Adds the shell's own screens to what the subsystems registered: the setup wizard with the
// cloud's restore step as the start screen's page and under "/setup", the home screen with the
// subsystems' pages as the start screen's page and under "/home", the unlock screen likewise and
// under "/unlock", with the subsystems' tabs of "Passwort vergessen?". Call it after the
// subsystems have registered.
void addShellPages(ShellExtensions& extensions);

}  // namespace brimlode::shell::views
