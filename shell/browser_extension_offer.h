#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/preferences.h"
#include "shell/screen_context.h"

namespace brimlode::shell {

inline constexpr char kBrowserExtDismissedKey[] = "browser_ext_dialog_dismissed";
inline constexpr char kBrowserExtLaterKey[] = "browser_ext_dialog_later";
inline constexpr char kBrowserExtTitle[] = "Browser-Erweiterung verfügbar";
inline constexpr char kBrowserExtText[] =
    "Mit der Brimlode Browser-Erweiterung kannst du Passwörter automatisch im Browser ausfüllen "
    "lassen.";
inline constexpr int64_t kBrowserExtLaterDays = 7;

// The extension's page in the browser extension store on `storeHost`.
std::string browserExtensionStoreAddress(const std::string& storeHost);

// Whether the offer is due: never after "Nicht mehr anzeigen" or "Jetzt installieren", and not
// before 7 whole days have passed since "Später". Preference failures pass on.
bool browserExtensionOfferDue(platform::Preferences& preferences, const platform::Clock& clock);

// The dialog's three buttons. Each writes its preference and then closes the dialog whose
// context is `dialog`, if it is still shown; "Jetzt installieren" also hands the store address
// to the link opener without waiting for the browser.
class BrowserExtensionOffer {
 public:
  BrowserExtensionOffer(platform::Preferences& preferences, const platform::Clock& clock,
                        std::string storeHost)
      : preferences_(preferences), clock_(clock), storeHost_(std::move(storeHost)) {}

  void neverAgain(const ScreenContext& dialog);
  void later(const ScreenContext& dialog);
  void install(const ScreenContext& dialog);

 private:
  static void close(const ScreenContext& dialog);

  platform::Preferences& preferences_;
  const platform::Clock& clock_;
  std::string storeHost_;
};

}  // namespace brimlode::shell
