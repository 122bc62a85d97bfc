/*
 * Decides from two stored preferences whether to offer the browser extension, and records the
 * answer given in the dialog. The dismissed flag outranks the stored time of a postponement, and
 * installing sets that flag too.
 */
#include "shell/browser_extension_offer.h"

#include "platform/clock.h"
#include "shell/link_opener.h"
#include "shell/navigator.h"

namespace brimlode::shell {

namespace {

constexpr char kStorePath[] = "/detail/brimlode-autofill/kmlpjdogbbcfnhaeiekgjmcdlnpfoaha";
constexpr int64_t kMillisPerDay = 86'400'000;

}  // namespace

std::string browserExtensionStoreAddress(const std::string& storeHost) {
  return "https://" + storeHost + kStorePath;
}

bool browserExtensionOfferDue(platform::Preferences& preferences, const platform::Clock& clock) {
  if (preferences.getBool(kBrowserExtDismissedKey) == true) return false;
  const std::optional<int64_t> later = preferences.getInt(kBrowserExtLaterKey);
  if (!later) return true;
  // Rounds down to whole days: 6 days and 23 hours give 6, so the offer is not due yet, while
  // exactly 7 days make it due. A clock set back before the stored time gives a negative number,
  // which also keeps the offer away.
  const int64_t days = platform::floorDiv(clock.nowMs() - *later, kMillisPerDay);
  return days >= kBrowserExtLaterDays;
}

void BrowserExtensionOffer::close(const ScreenContext& dialog) {
  if (Navigator* navigator = dialog.navigator()) navigator->pop();
}

void BrowserExtensionOffer::neverAgain(const ScreenContext& dialog) {
  preferences_.setBool(kBrowserExtDismissedKey, true);
  close(dialog);
}

void BrowserExtensionOffer::later(const ScreenContext& dialog) {
  preferences_.setInt(kBrowserExtLaterKey, clock_.nowMs());
  close(dialog);
}

void BrowserExtensionOffer::install(const ScreenContext& dialog) {
  preferences_.setBool(kBrowserExtDismissedKey, true);
  if (LinkOpener* links = dialog.linkOpener())
    links->open(browserExtensionStoreAddress(storeHost_));
  close(dialog);
}

}  // namespace brimlode::shell
