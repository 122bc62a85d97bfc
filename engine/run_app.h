#pragma once

#include <gtk/gtk.h>

namespace brimlode::engine {

// Installs `root` as the content of the engine view (replacing an earlier root). The first time,
// the view then reports its first frame and the launcher shows the window. Throws
// std::logic_error when no view has started the application.
void runApp(GtkWidget* root);

}  // namespace brimlode::engine
