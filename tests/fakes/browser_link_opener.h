#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/async/timers.h"
#include "platform/clock.h"
#include "platform/http/http_client.h"
#include "shell/link_opener.h"
#include "tests/support/loopback_https_server.h"

namespace brimlode::testing {

// A link opener that plays the browser of a drive sign-in: it records every address it is
// given, GETs it (following the provider's redirect) and ends on the maker's relay page, a
// loopback server of its own, which hands the redirect's query on as the program's deep link
// "brimlode://oauth/<provider>?<query>". Without an "https" handler it opens nothing.
class BrowserLinkOpener final : public shell::LinkOpener {
 public:
  BrowserLinkOpener(const std::string& serverCertificateAndKeyPem, const std::string& rootPem,
                    const platform::Clock& clock, platform::Timers& timers);

  // The host of the relay pages: "localhost:" + port.
  std::string relayHost() const;
  void setHttpsHandler(bool available) { hasHttpsHandler_ = available; }

  bool open(const std::string& address) override;
  const std::vector<std::string>& opened() const { return opened_; }

  // Runs the main loop until the last opened address has led to the relay page; gives the deep
  // link it handed on, or the failure's text.
  std::string waitForDeepLink();

 private:
  LoopbackHttpsServer relay_;
  platform::HttpClient http_;
  bool hasHttpsHandler_ = true;
  std::vector<std::string> opened_;
  bool done_ = false;
  std::string outcome_;
};

}  // namespace brimlode::testing
