#include "cloud/cloud_endpoint.h"

namespace brimlode::cloud {

std::string CloudEndpoint::apiUrl(std::string_view path) const {
  return "https://" + host + "/api" + std::string(path);
}

std::unique_ptr<platform::HttpClient> CloudEndpoint::createClient(platform::Timers& timers) const {
  // Pins hold for the host name, whatever the port.
  std::string name = host.substr(0, host.rfind(':'));
  return platform::createPinnedHttpClient(timers, {.host = name, .trust = trust});
}

}  // namespace brimlode::cloud
