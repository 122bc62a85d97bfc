#include "platform/application_id.h"

#include <gio/gio.h>

#include <stdexcept>

#include "engine/app_environment.h"

namespace brimlode::platform {

namespace {

std::string& processApplicationId() {
  static std::string id = BRIMLODE_APP_ID;
  return id;
}

}  // namespace

std::string applicationId() {
  std::string running = engine::applicationId();
  return running.empty() ? processApplicationId() : running;
}

void setApplicationId(const std::string& id) {
  if (!g_application_id_is_valid(id.c_str())) {
    throw std::invalid_argument("not a valid application id: " + id);
  }
  processApplicationId() = id;
}

}  // namespace brimlode::platform
