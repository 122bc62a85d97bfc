/*
 * Fetches an opened address in a coroutine while a loopback relay server answers "/oauth/" paths
 * with the deep link as page text. The coroutine leaves that text, or the failure, in outcome_ and
 * then sets done_, for which waitForDeepLink() runs the main loop; so open() has to come first.
 */
#include "tests/fakes/browser_link_opener.h"

#include "platform/async/spawn.h"
#include "tests/support/main_loop.h"

namespace brimlode::testing {

BrowserLinkOpener::BrowserLinkOpener(const std::string& serverCertificateAndKeyPem,
                                     const std::string& rootPem, const platform::Clock& clock,
                                     platform::Timers& timers)
    : relay_(serverCertificateAndKeyPem, clock, timers),
      http_(timers, {.rootCertificatesPem = rootPem}) {
  relay_.respondWith([](const LoggedRequest& request) {
    if (!request.path.starts_with("/oauth/")) return ScriptedAnswer{.status = 404};
    std::string link = "brimlode://oauth/" + request.path.substr(7);
    if (!request.query.empty()) link += "?" + request.query;
    return ScriptedAnswer{.status = 200, .body = link};
  });
}

std::string BrowserLinkOpener::relayHost() const {
  return "localhost:" + std::to_string(relay_.port());
}

bool BrowserLinkOpener::open(const std::string& address) {
  if (!hasHttpsHandler_ && address.starts_with("https:")) return false;
  opened_.push_back(address);
  done_ = false;
  // The pointer and the address are parameters, not captures: a coroutine keeps its parameters in
  // its own frame, while the lambda object is gone after this statement.
  platform::spawn([](BrowserLinkOpener* self, std::string address) -> platform::Task<void> {
    try {
      platform::HttpRequest request{.url = std::move(address)};
      platform::HttpResponse page = co_await self->http_.send(std::move(request));
      self->outcome_ =
          page.status == 200 ? page.bodyText() : "status " + std::to_string(page.status);
    } catch (const std::exception& failure) {
      self->outcome_ = failure.what();
    }
    // Also reached after a caught exception, so a failed fetch ends the wait too.
    self->done_ = true;
  }(this, address));
  return true;
}

std::string BrowserLinkOpener::waitForDeepLink() {
  iterateMainContextUntil(&done_);
  return outcome_;
}

}  // namespace brimlode::testing
