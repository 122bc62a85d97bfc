#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/http/certificate_pinning.h"
#include "platform/http/http_request.h"
#include "platform/http/http_response.h"

typedef struct _SoupSession SoupSession;

namespace brimlode::platform {

// Whom an HTTPS client trusts.
struct HttpClientTrust {
  // PEM certificates that stand in for the system's roots; empty: the system's roots.
  std::string rootCertificatesPem{};
  // Decides on a certificate that failed the check against the roots; none: it is refused.
  std::shared_ptr<const CertificatePinning> pinning{};
};

// An HTTP(S) client on the main loop (libsoup). It never uses a proxy, whatever the environment
// says. send() fails with SocketException, ClientException (also for an answer longer than the
// request's body limit, cut off while it is read), HandshakeException or, once the request's time
// limit has passed on the injected timers, NetworkTimeoutError.
class HttpClient {
 public:
  // Throws ClientException when the roots cannot be read.
  explicit HttpClient(Timers& timers, HttpClientTrust trust = {});
  // Closes the client: requests still in flight end with ClientException.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The request's body buffer is wiped once the request is made (it may hold a password).
  Task<HttpResponse> send(HttpRequest request);

  // Ends every request in flight with ClientException; later requests fail the same way.
  void close();

  struct PendingRequest;

 private:
  Timers& timers_;
  std::shared_ptr<const CertificatePinning> pinning_;
  SoupSession* session_ = nullptr;
  int rootsFile_ = -1;
  bool closed_ = false;
  std::vector<std::weak_ptr<PendingRequest>> inFlight_;
};

}  // namespace brimlode::platform
