#pragma once

#include "shell/views/shell_extensions.h"

namespace brimlode::cloud::views {

// The setup wizard's restore step (step 4, "Tresor aus Cloud wiederherstellen") and its style.
void addRestoreStep(shell::views::ShellExtensions& extensions);

}  // namespace brimlode::cloud::views
