/*
 * Runs the home screen's selection, its badge updates and its timed start tasks. The constructor
 * listens to the sync service, and start() adds the lifecycle watch and spawns two coroutines that
 * nobody awaits. Each coroutine therefore takes a weak liveness token before its first wait and
 * tests it after waking, ahead of touching a member. dispose() revokes the token, which makes the
 * waiting ones end quietly.
 */
#include "shell/home_scaffold.h"

#include <array>
#include <chrono>

#include "platform/async/spawn.h"
#include "shell/browser_extension_offer.h"
#include "shell/snack_bar_host.h"

namespace brimlode::shell {

using namespace std::chrono_literals;
using platform::Task;

namespace {

constexpr auto kStartTaskDelay = 2s;
constexpr auto kOfferDelay = 3s;
constexpr auto kHintDuration = 6s;

}  // namespace

// The table is indexed by the enum's value, so its rows must keep the enum's order: generator is 2
// and gives the third row.
const HomeDestinationLook& homeDestinationLook(HomeDestination destination) {
  static const std::array<HomeDestinationLook, 4> kLooks = {{
      {"Tresor", "security-medium-symbolic", "security-high-symbolic"},
      {"OTP", "alarm-symbolic", "preferences-system-time-symbolic"},
      {"Generator", "non-starred-symbolic", "starred-symbolic"},
      {"Einstellungen", "preferences-system-symbolic", "emblem-system-symbolic"},
  }};
  return kLooks[static_cast<size_t>(destination)];
}

// alive_ is declared before context_, so it already exists when context_ is built from its weak
// token.
HomeScaffold::HomeScaffold(const ScreenContext& context, std::vector<HomeDestination> destinations,
                           HomeStartTasks tasks, ViewHooks hooks)
    : context_(context.forPart(alive_.weak())),
      services_(*context.appServices()),
      destinations_(std::move(destinations)),
      tasks_(std::move(tasks)),
      hooks_(std::move(hooks)) {
  // The update is empty because the count stays in the sync service; it only makes listeners ask
  // badgeCount() again.
  syncSubscription_ = services_.sync.addListener([this] { changes_.update([] {}); });
}

void HomeScaffold::selectDestination(int index) {
  if (index < 0 || index >= static_cast<int>(destinations_.size())) return;
  changes_.update([&] { selectedIndex_ = index; });
}

int64_t HomeScaffold::badgeCount() const { return services_.sync.pendingInvitationCount(); }

void HomeScaffold::start() {
  lifecycleSubscription_ = services_.vault.watchAppLifecycle(services_.lifecycle);
  platform::spawn(runDeferredStartTasks());
  platform::spawn(showLinuxScreenshotHint());
}

void HomeScaffold::dispose() {
  alive_.revoke();
  lifecycleSubscription_ = {};
  syncSubscription_ = {};
}

Task<void> HomeScaffold::showLinuxScreenshotHint() {
  const platform::WeakLivenessToken shown = context_.liveness();
  platform::Preferences& preferences = services_.preferences;
  if (preferences.getBool(kScreenshotHintShownKey) == true) co_return;
  // Stored before the wait, so a screen closed within the 2 s has used up the hint as well.
  preferences.setBool(kScreenshotHintShownKey, true);
  co_await services_.timers.delay(kStartTaskDelay);
  if (!shown.alive()) co_return;
  if (SnackBarHost* snacks = context_.snackHost()) {
    snacks->show(kScreenshotHintText, core::SnackType::info, std::nullopt, kHintDuration);
  }
}

Task<void> HomeScaffold::runDeferredStartTasks() {
  const platform::WeakLivenessToken shown = context_.liveness();
  co_await services_.timers.delay(kStartTaskDelay);
  if (!shown.alive()) co_return;
  if (tasks_.autoCheckForUpdates) co_await tasks_.autoCheckForUpdates(context_);
  // The update check can take any length of time, so the earlier test no longer counts.
  if (!shown.alive()) co_return;
  platform::spawn(maybeShowBrowserExtensionDialog());
}

bool HomeScaffold::offersExtension() const {
  return tasks_.browserBridge && !tasks_.extensionStoreHost.empty();
}

Task<void> HomeScaffold::maybeShowBrowserExtensionDialog() {
  if (!offersExtension()) co_return;
  const platform::WeakLivenessToken shown = context_.liveness();
  if (!browserExtensionOfferDue(services_.preferences, services_.clock)) co_return;
  co_await services_.timers.delay(kOfferDelay);
  if (!shown.alive()) co_return;
  // The frame may end after dispose(), so the callback tests its own copy of the token before it
  // reads hooks_. The dialog comes at the earliest 5 s after start(): 2 s, the update check, then
  // 3 s.
  hooks_.afterNextFrame([this, shown] {
    if (shown.alive()) hooks_.showBrowserExtensionDialog();
  });
}

}  // namespace brimlode::shell
