/*
 * Turns the options into a ready HttpClient: it insists on a root certificate, settles which pin
 * list applies and binds that list to the host.
 */
#include "platform/http/pinned_http_client.h"

#include <stdexcept>
#include <utility>

namespace brimlode::platform {

std::unique_ptr<HttpClient> createPinnedHttpClient(Timers& timers,
                                                   PinnedHttpClientOptions options) {
  // An empty root would leave the client on the system's roots.
  if (options.trust.rootCertificatePem.empty()) {
    throw std::invalid_argument("the pinned HTTPS client needs its root certificate");
  }
  // Pins given by the caller win, even an empty list. Otherwise the host must equal the bare
  // domain exactly to get its list. The host is moved from only after this comparison.
  std::vector<std::string> pins = options.pins ? std::move(*options.pins)
                                  : options.host == options.trust.bareDomain
                                      ? std::move(options.trust.bareDomainPins)
                                      : std::move(options.trust.otherHostPins);
  HttpClientTrust trust{
      .rootCertificatesPem = std::move(options.trust.rootCertificatePem),
      .pinning =
          std::make_shared<const CertificatePinning>(std::move(options.host), std::move(pins)),
  };
  return std::make_unique<HttpClient>(timers, std::move(trust));
}

}  // namespace brimlode::platform
