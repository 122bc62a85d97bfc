#pragma once

#include "shell/views/shell_extensions.h"

namespace brimlode::app {

// The feedback page ("/feedback", with its settings row "Feedback senden") over the own cloud's
// client of the sync service.
void addCloudFeedback(shell::views::ShellExtensions& extensions);

}  // namespace brimlode::app
