/*
 * Passes the root widget to the view that started the application, after checking that both exist;
 * a null root throws std::invalid_argument.
 */
#include "engine/run_app.h"

#include <stdexcept>

#include "engine/current_view.h"

namespace brimlode::engine {

void runApp(GtkWidget* root) {
  if (root == nullptr) throw std::invalid_argument("runApp needs a root widget");
  UeView* view = currentView();
  if (view == nullptr) throw std::logic_error("runApp: no engine view has started the application");
  installRoot(view, root);
}

}  // namespace brimlode::engine
