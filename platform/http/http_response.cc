/*
 * Scans the headers in list order and returns a copy of the first match, or nullopt for none.
 */
#include "platform/http/http_response.h"

#include <glib.h>

namespace brimlode::platform {

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  std::string wanted(name);
  for (const auto& [key, value] : headers) {
    if (g_ascii_strcasecmp(key.c_str(), wanted.c_str()) == 0) return value;
  }
  return std::nullopt;
}

}  // namespace brimlode::platform
