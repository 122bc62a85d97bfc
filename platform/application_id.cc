/*
 * Resolves the application id anew on each call, preferring the running GApplication to a
 * replaceable process-wide string.
 */
#include "platform/application_id.h"

#include <gio/gio.h>

#include <stdexcept>

namespace brimlode::platform {

namespace {

std::string& processApplicationId() {
  static std::string id = BRIMLODE_APP_ID;
  return id;
}

}  // namespace

std::string applicationId() {
  GApplication* running = g_application_get_default();
  // A GApplication can exist without an id; the process-wide string then serves as if none were
  // running.
  const char* id = running != nullptr ? g_application_get_application_id(running) : nullptr;
  return id != nullptr ? id : processApplicationId();
}

void setApplicationId(const std::string& id) {
  if (!g_application_id_is_valid(id.c_str())) {
    throw std::invalid_argument("not a valid application id: " + id);
  }
  processApplicationId() = id;
}

}  // namespace brimlode::platform
