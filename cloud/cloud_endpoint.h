#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/async/timers.h"
#include "platform/http/http_client.h"
#include "platform/http/pinned_http_client.h"

namespace brimlode::cloud {

// Where the cloud API lives and whom its pinned client trusts: the build's host and trust, or a
// loopback server of a test.
struct CloudEndpoint {
  // The host of the API, with ":port" when it is not 443.
  std::string host = platform::cloudApiHost();
  platform::PinnedHostTrust trust{};

  // "https://" + host + "/api" + path; the path begins with "/".
  std::string apiUrl(std::string_view path) const;
  // A fresh certificate-pinned client of the host.
  std::unique_ptr<platform::HttpClient> createClient(platform::Timers& timers) const;
};

}  // namespace brimlode::cloud
