#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/timers.h"
#include "platform/http/http_client.h"
#include "platform/http/maker_hosts.h"

namespace brimlode::platform {

// The one root and the pin lists of the maker's hosts; the build's values unless a test gives
// its own.
struct PinnedHostTrust {
  std::string rootCertificatePem = makerRootCertificatePem();
  std::string bareDomain = makerBareDomain();
  std::vector<std::string> bareDomainPins = makerBareDomainPins();
  std::vector<std::string> otherHostPins = makerOtherHostPins();
};

struct PinnedHttpClientOptions {
  std::string host = cloudApiHost();
  // None: the bare domain's list for the bare domain, the other list for every other host.
  std::optional<std::vector<std::string>> pins{};
  PinnedHostTrust trust{};
};

// A client of one of the maker's hosts. It trusts the one root and no other; a certificate that
// fails the check against it passes only for `host` and only when pinned. Throws
// std::invalid_argument when the trust names no root.
std::unique_ptr<HttpClient> createPinnedHttpClient(Timers& timers,
                                                   PinnedHttpClientOptions options = {});

}  // namespace brimlode::platform
