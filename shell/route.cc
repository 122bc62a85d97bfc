/*
 * Derives a printable name from a route and copes with a null route, a missing screen and empty
 * names.
 */
#include "shell/route.h"

namespace brimlode::shell {

std::string routeName(const Route* route) {
  if (route == nullptr) return "(none)";
  if (!route->settings().name.empty()) return route->settings().name;
  if (route->screen() != nullptr) {
    std::string type = route->screen()->typeName();
    if (!type.empty()) return type;
  }
  return "(none)";
}

}  // namespace brimlode::shell
