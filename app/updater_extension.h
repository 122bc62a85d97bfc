#pragma once

#include "shell/views/shell_extensions.h"

namespace brimlode::app {

// The updater: the home screen's automatic check at its start and the settings page's update
// rows, both asking the maker's API over the pinned client and offering the update dialog. The
// installer it starts ends the program once the queued saves are written.
void addUpdater(shell::views::ShellExtensions& extensions);

}  // namespace brimlode::app
