#pragma once

#include <gtk/gtk.h>

#include "engine/ue_view.h"

namespace brimlode::engine {

// The view that started the application (the one realized first), or nullptr.
UeView* currentView();

// Makes `root` the view's only child and, the first time, reports the first frame once its
// layout has been computed.
void installRoot(UeView* view, GtkWidget* root);

}  // namespace brimlode::engine
