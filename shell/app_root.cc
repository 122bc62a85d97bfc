/*
 * Connects the vault, the navigator and incoming deep links. Vault state changes arrive through
 * the watch set up in the constructor, and links through the source given to initState(); both end
 * in navigator calls. A link is classified once and then starts a sign-in coroutine, opens a page
 * or is logged and dropped. The coroutines check a weak liveness token after each wait before they
 * touch the root again.
 */
#include "shell/app_root.h"

#include <glib.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"
#include "shell/deep_link.h"

namespace brimlode::shell {

using core::VaultState;

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("AppRoot");
  return log;
}

}  // namespace

// The lambdas bind the vault object itself, not the services argument, which may be gone after
// construction.
AppRoot::AppRoot(const AppServices& services, Navigator& navigator)
    : services_(services),
      navigator_(navigator),
      stateWatch_([&vault = services.vault](
                      auto listener) { return vault.addListener(std::move(listener)); },
                  [&vault = services.vault] { return vault.state(); },
                  [this](const VaultState& before, const VaultState& now) {
                    onVaultStateChanged(before, now);
                  }) {
  g_set_application_name(std::string(kApplicationName).c_str());
}

void AppRoot::onVaultStateChanged(VaultState before, VaultState now) {
  // Loading counts as open: loading to unlocked keeps the pages, while unlocked to loading closes
  // them.
  const bool wasOpen = before == VaultState::unlocked || before == VaultState::loading;
  if (wasOpen && now != VaultState::unlocked) navigator_.closeAllAboveFirst();
}

void AppRoot::wrapWithActivityListener(const UserActivitySource& source) {
  activity_ = source([&vault = services_.vault] { vault.restartAutoLockTimer(); });
}

void AppRoot::setNavigationObserver(NavigationListener observer) {
  // The old observer leaves before the new one registers; a plain assignment would call
  // addObserver() while the slot is still taken.
  observer_.reset();
  observer_ = navigator_.addObserver(std::move(observer));
}

void AppRoot::initState(DeepLinkSource& links, std::string webHost) {
  if (linkSource_ != nullptr) throw std::logic_error("AppRoot.initState: link source already set");
  linkSource_ = &links;
  webHost_ = std::move(webHost);
  initDeepLinks();
}

void AppRoot::initDeepLinks() {
  linkSubscription_ = linkSource_->listen(
      [this](const std::string& link) {
        // Only the scheme is logged, because the rest can carry an invitation code or a sign-in
        // reply.
        logger().info("Deep link received (scheme: " + deepLinkScheme(link).value_or("none") +
                      ").");
        handleDeepLink(link);
      },
      [](const std::string& error) { logger().warning("Deep-link stream error: " + error); });
  platform::spawn(askForInitialLink());
}

platform::Task<void> AppRoot::askForInitialLink() {
  // Taken before the wait and kept in the coroutine's own frame, so it can be asked even when the
  // root is gone.
  const platform::WeakLivenessToken alive = alive_.weak();
  std::optional<std::string> link;
  try {
    link = co_await linkSource_->initialLink();
  } catch (...) {
    if (alive.alive()) {
      logger().warning("getInitialLink failed: " +
                       platform::describeException(std::current_exception()));
    }
    co_return;
  }
  if (alive.alive() && link) handleDeepLink(*link);
}

void AppRoot::handleDeepLink(const std::string& link) {
  const DeepLinkAction action = classifyDeepLink(link, webHost_);
  if (const auto* oauth = std::get_if<OAuthRedirectLink>(&action)) {
    platform::spawn(finishOAuthSignIn(oauth->link));
  } else if (const auto* invitation = std::get_if<InvitationCodeLink>(&action)) {
    platform::spawn(navigator_.pushNamed("/sharing", invitation->code));
  } else if (link.size() > kMaxDeepLinkBytes) {
    logger().warning("Deep link ignored: longer than 8 KiB.");
  } else {
    logger().info("Deep link ignored: not a sign-in or invitation link.");
  }
}

// The link is taken by value because the coroutine can outlive the string that handleDeepLink()
// holds.
platform::Task<void> AppRoot::finishOAuthSignIn(std::string link) {
  const platform::WeakLivenessToken alive = alive_.weak();
  SyncServiceAccess& sync = services_.get<SyncServiceAccess>();
  core::VaultService& vault = services_.get<core::VaultService>();
  const bool signedIn = co_await sync.handleOAuthCallback(std::move(link));
  if (alive.alive()) afterOAuthCallback(signedIn, sync, vault);
}

void AppRoot::afterOAuthCallback(bool result, SyncServiceAccess& sync, core::VaultService& vault) {
  if (!result) return;
  if (vault.state() == VaultState::unlocked && vault.vaultData().has_value()) {
    platform::spawn(sync.onVaultUnlocked(vault));
    // Clearing first and pushing second leaves the start screen directly beneath the sync page.
    navigator_.closeAllAboveFirst();
    platform::spawn(navigator_.pushNamed("/sync"));
    return;
  }
  navigator_.closeAllAboveFirst();
}

}  // namespace brimlode::shell
