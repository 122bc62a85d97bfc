#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "core/records/enumerations.h"
#include "platform/async/liveness_token.h"
#include "platform/http/maker_hosts.h"
#include "platform/subscription.h"
#include "shell/app_services.h"
#include "shell/deep_link_source.h"
#include "shell/navigator.h"
#include "shell/selective_watch.h"

namespace brimlode::shell {

// Where the program's user input is heard: registers a callback for every pointer press and key
// press in any of the program's windows, dialogs included, before the event reaches its widget.
using UserActivitySource = std::function<platform::Subscription(std::function<void()> onActivity)>;

// The root of the screen tree, apart from its widgets: the application's name and locale, the
// services every screen looks up, what happens on screen when a vault locks, the activity hook of
// the auto-lock, the navigator's one observer slot and the deep links (a drive sign-in's redirect,
// an invitation).
class AppRoot {
 public:
  static constexpr std::string_view kApplicationName = "Brimlode";
  static constexpr std::string_view kLocale = "de-DE";
  static constexpr std::array<std::string_view, 2> kSupportedLocales = {"de-DE", "en-US"};

  // Names the application ("Brimlode") and starts closing what is above the start screen when
  // a vault locks. The services and the navigator must outlive the root.
  AppRoot(const AppServices& services, Navigator& navigator);
  AppRoot(const AppRoot&) = delete;
  AppRoot& operator=(const AppRoot&) = delete;

  const AppServices& services() const { return services_; }
  Navigator& navigator() { return navigator_; }

  // Every pointer press and key press restarts the auto-lock timer (the service acts only while
  // a vault is unlocked); the event goes on to its widget.
  void wrapWithActivityListener(const UserActivitySource& source);

  // The one navigation observer (the crash reporter's); a new one replaces the old.
  void setNavigationObserver(NavigationListener observer);

  // Takes the program's link source, once (a second is a logic error), and acts on its initial
  // link and on every link that arrives. `webHost` is the cloud's web host, whose https links
  // count beside the program's own scheme. The source must outlive the root.
  void initState(DeepLinkSource& links, std::string webHost = platform::cloudApiHost());
  // A drive sign-in's redirect goes to the sync service; a well-formed invitation opens
  // "/sharing" with its code; every other link is ignored.
  void handleDeepLink(const std::string& link);
  // After a sign-in's callback: a success while unlocked starts a sync run and leaves the sync
  // page directly on the start screen; a success otherwise brings back the start screen alone.
  void afterOAuthCallback(bool result, SyncServiceAccess& sync, core::VaultService& vault);

 private:
  // A vault that stops being unlocked (or stops opening) takes every page and dialog above the
  // start screen with it, so that nothing of its content stays on screen over the unlock screen.
  void onVaultStateChanged(core::VaultState before, core::VaultState now);
  void initDeepLinks();
  platform::Task<void> askForInitialLink();
  platform::Task<void> finishOAuthSignIn(std::string link);

  AppServices services_;
  Navigator& navigator_;
  SelectiveWatch<core::VaultState> stateWatch_;
  platform::Subscription activity_;
  platform::Subscription observer_;
  DeepLinkSource* linkSource_ = nullptr;
  std::string webHost_;
  platform::Subscription linkSubscription_;
  platform::LivenessToken alive_;
};

}  // namespace brimlode::shell
