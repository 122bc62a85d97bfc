/*
 * Reads the start arguments from the current view's project and the id from GLib's default
 * application, and gives an empty answer when there is no view or application to ask.
 */
#include "engine/app_environment.h"

#include <gio/gio.h>

#include "engine/current_view.h"

namespace brimlode::engine {

std::vector<std::string> entryArguments() {
  std::vector<std::string> arguments;
  UeView* view = currentView();
  if (view == nullptr) return arguments;
  // The array is walked up to its closing null pointer.
  for (const char* const* argument = ue_project_get_entry_arguments(ue_view_get_project(view));
       *argument != nullptr; ++argument) {
    arguments.emplace_back(*argument);
  }
  return arguments;
}

std::string applicationId() {
  GApplication* application = g_application_get_default();
  const char* id = application != nullptr ? g_application_get_application_id(application) : nullptr;
  return id != nullptr ? id : "";
}

}  // namespace brimlode::engine
