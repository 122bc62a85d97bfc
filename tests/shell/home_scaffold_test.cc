/*
 * Checks the home screen's controller against a virtual clock: the timed tasks after its start,
 * the invitation badge, the choice of a destination and the locking when the app is hidden. A test
 * builds the controller with make(), which also starts it, and moves time with advance(), which
 * runs due timers, then the main loop, then the waiting frame callbacks. Preferences outlive a
 * single controller, so a test can start a second one and see what the first has stored. The three
 * buttons of the extension offer are tested on their own, without a controller.
 */
#include "shell/home_scaffold.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/unhandled_exception.h"
#include "shell/browser_extension_offer.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/shell/unlock_screen_fixture.h"

namespace brimlode::shell {
namespace {

using namespace std::chrono_literals;
using brimlode::testing::drainMainContext;
using brimlode::testing::runUntilComplete;
using platform::AppLifecycleState;

constexpr char kStoreHost[] = "store.example.test";
constexpr int64_t kHourMs = 3'600'000;

// The home screen's controller over the root's services (a real vault service in a temporary
// home, preferences there, the virtual clock) and a recording screen context.
class HomeScaffoldTest : public ::testing::Test, protected brimlode::testing::UnlockScreenServices {
 protected:
  // Each test has its own fixture and so its own vault, which starts locked.
  HomeScaffoldTest() { createLockedVault(); }

  // The defaults meet the conditions for the offer. No update check is set, so the offer has none
  // to wait for; a test that passes false gets no offer.
  HomeStartTasks tasks(bool bridge = true) {
    HomeStartTasks tasks;
    tasks.browserBridge = bridge;
    tasks.extensionStoreHost = kStoreHost;
    return tasks;
  }
  // Replaces any earlier controller, which emplace() destroys first, and starts the new one at the
  // current virtual time. With two destinations, the valid indices are 0 and 1.
  HomeScaffold& make(HomeStartTasks startTasks) {
    scaffold_.emplace(
        screen_.context(),
        std::vector<HomeDestination>{HomeDestination::vault, HomeDestination::generator},
        std::move(startTasks),
        HomeScaffold::ViewHooks{
            .afterNextFrame =
                [this](std::function<void()> callback) {
                  // Parked instead of run, so a test decides when the next frame comes. The
                  // callbacks stay here even when the controller is disposed of.
                  frameCallbacks_.push_back(std::move(callback));
                },
            .showBrowserExtensionDialog = [this] { ++offersShown_; },
        });
    scaffold_->start();
    return *scaffold_;
  }
  // Moves the clock on and runs the frame that follows.
  void advance(std::chrono::milliseconds by) {
    clock_.advanceBy(by);
    drainMainContext();
    // The list is swapped out before the loop, so a callback that asks for another frame adds to
    // the new list and waits for the next advance().
    for (std::function<void()>& callback : std::exchange(frameCallbacks_, {})) callback();
  }
  std::optional<std::string> shownBar() {
    const std::optional<SnackBar>& bar = screen_.snacks.current();
    return bar ? std::optional(bar->message) : std::nullopt;
  }

  // Has a clock of its own, apart from clock_: snack bars expire by this one, the start tasks run
  // by clock_.
  brimlode::testing::RecordingScreenContext screen_{&services_};
  // Declared after screen_, whose context it uses, and therefore destroyed before it.
  std::optional<HomeScaffold> scaffold_;
  std::vector<std::function<void()>> frameCallbacks_;
  int offersShown_ = 0;
};

TEST_F(HomeScaffoldTest, OfferIsMadeFiveSecondsInUnlessDismissedOrPutOffForAWeek) {
  struct Case {
    const char* label;
    // Three states: no value stored, stored true and stored false. Only true suppresses the offer.
    std::optional<bool> dismissed;
    std::optional<int64_t> laterAgoMs;
    bool offered;
  };
  // The limit is 7 × 24 = 168 hours. At 6 × 24 + 23 = 167 hours an hour is still missing, far more
  // than the five seconds that pass in the test, so the offer stays away; 168 hours are enough.
  for (const Case& row : {Case{"fresh", std::nullopt, std::nullopt, true},
                          Case{"dismissed", true, std::nullopt, false},
                          Case{"not dismissed", false, std::nullopt, true},
                          Case{"later 6 d 23 h ago", std::nullopt, (6 * 24 + 23) * kHourMs, false},
                          Case{"later 7 d ago", std::nullopt, 7 * 24 * kHourMs, true}}) {
    SCOPED_TRACE(row.label);
    // Both keys are removed for every row, because the store is the same for all of them.
    preferences_.remove(kBrowserExtDismissedKey);
    preferences_.remove(kBrowserExtLaterKey);
    if (row.dismissed) preferences_.setBool(kBrowserExtDismissedKey, *row.dismissed);
    if (row.laterAgoMs) preferences_.setInt(kBrowserExtLaterKey, clock_.nowMs() - *row.laterAgoMs);
    offersShown_ = 0;
    make(tasks());
    // 4,999 ms bring nothing and one more makes 5,000. The further ten seconds show that the offer
    // isn't repeated.
    advance(4999ms);
    EXPECT_EQ(offersShown_, 0);
    advance(1ms);
    EXPECT_EQ(offersShown_, row.offered ? 1 : 0);
    advance(10s);
    EXPECT_EQ(offersShown_, row.offered ? 1 : 0);
    scaffold_.reset();
  }
}

TEST_F(HomeScaffoldTest, NoOfferWithoutTheBridgeOrAStoreHostAndNoneOnceTheScreenWent) {
  make(tasks(false));
  advance(10s);
  // The bridge is on again here, so the empty store host is the only thing that can hold the offer
  // back.
  HomeStartTasks noHost = tasks();
  noHost.extensionStoreHost.clear();
  make(noHost);
  advance(10s);
  // Gone during the 3 s wait, and gone before the frame after it.
  make(tasks());
  advance(3s);
  scaffold_->dispose();
  advance(10s);
  make(tasks());
  // Moves the clock without advance(), so a frame callback that was requested stays parked. It
  // runs in the advance() after dispose() and must not show the offer any more.
  clock_.advanceBy(5s);
  drainMainContext();
  scaffold_->dispose();
  advance(1s);
  // The counter is never reset in this test, so this one check covers all four cases.
  EXPECT_EQ(offersShown_, 0);
}

TEST_F(HomeScaffoldTest, UpdateCheckRunsAfterTwoSecondsAndTheOfferWaitsForIt) {
  std::vector<std::string> order;
  HomeStartTasks startTasks = tasks();
  // The coroutine uses the lambda's captures after it has been suspended, so the lambda has to
  // outlive it. Moving startTasks into the controller keeps it there.
  startTasks.autoCheckForUpdates = [&](const ScreenContext&) -> platform::Task<void> {
    order.push_back("check");
    co_await services_.timers.delay(10s);
    order.push_back("checked");
  };
  make(std::move(startTasks));
  advance(1999ms);
  EXPECT_TRUE(order.empty());
  advance(1ms);
  EXPECT_EQ(order, std::vector<std::string>{"check"});
  // The check starts at 2 s and takes 10 s, and the offer follows 3 s after its end, at 15 s. This
  // step reaches 14 s, so the offer is still missing; the next second brings it.
  advance(12s);
  EXPECT_EQ(offersShown_, 0);
  advance(1s);
  EXPECT_EQ(order, (std::vector<std::string>{"check", "checked"}));
  EXPECT_EQ(offersShown_, 1);
}

TEST_F(HomeScaffoldTest, OfferButtonsWriteTheirPreferenceAndCloseTheDialog) {
  BrowserExtensionOffer offer(preferences_, clock_, kStoreHost);
  // Pushes a dialog and returns a copy of its context for the button under test. The log is
  // cleared afterwards, so it holds only what the button does.
  const auto openDialog = [&] {
    std::optional<ScreenContext> dialog;
    platform::Task<Navigator::Result> closed =
        screen_.navigator.push(RouteKind::dialog, {}, [&](ScreenContext& context) {
          dialog.emplace(context);
          return std::make_unique<brimlode::testing::RecordingScreenContext::Screen>();
        });
    (void)closed;
    screen_.navigation.clear();
    return *dialog;
  };

  offer.neverAgain(openDialog());
  EXPECT_EQ(preferences_.getBool(kBrowserExtDismissedKey), true);
  EXPECT_EQ(screen_.navigation, std::vector<std::string>{"pop RecordedScreen"});

  // Needed for the check below that later() leaves this key unset; neverAgain() has just written
  // it.
  preferences_.remove(kBrowserExtDismissedKey);
  offer.later(openDialog());
  EXPECT_EQ(preferences_.getInt(kBrowserExtLaterKey), clock_.nowMs());
  EXPECT_EQ(preferences_.getBool(kBrowserExtDismissedKey), std::nullopt);
  EXPECT_EQ(screen_.navigation, std::vector<std::string>{"pop RecordedScreen"});

  // Installing also counts as an answer for good: it sets the same key as neverAgain() and opens
  // the store page on the configured host.
  offer.install(openDialog());
  EXPECT_EQ(preferences_.getBool(kBrowserExtDismissedKey), true);
  EXPECT_EQ(
      screen_.links.opened,
      std::vector<std::string>{
          "https://store.example.test/detail/brimlode-autofill/kmlpjdogbbcfnhaeiekgjmcdlnpfoaha"});
  EXPECT_EQ(screen_.navigation, std::vector<std::string>{"pop RecordedScreen"});
  EXPECT_FALSE(browserExtensionOfferDue(preferences_, clock_));

  // A dialog that went meanwhile is not closed a second time (the screen below stays).
  ScreenContext gone = openDialog();
  // Closes the dialog before its button is used. The log is cleared again, so a second pop would
  // be seen.
  screen_.navigator.pop();
  screen_.navigation.clear();
  offer.later(gone);
  EXPECT_TRUE(screen_.navigation.empty());
}

TEST_F(HomeScaffoldTest, ScreenshotHintIsStoredFirstAndShownOnceAfterTwoSeconds) {
  // Gone within the 2 s: stored, never shown.
  make(tasks(false));
  // Checked before the clock moves: the key is written by the start itself, not when the hint
  // appears.
  EXPECT_EQ(preferences_.getBool(kScreenshotHintShownKey), true);
  advance(1s);
  scaffold_->dispose();
  advance(5s);
  EXPECT_EQ(shownBar(), std::nullopt);

  // The controller above has used up the one showing, so the key must go before the hint can
  // appear again.
  preferences_.remove(kScreenshotHintShownKey);
  make(tasks(false));
  advance(1999ms);
  EXPECT_EQ(shownBar(), std::nullopt);
  advance(1ms);
  EXPECT_EQ(shownBar(), kScreenshotHintText);
  EXPECT_EQ(screen_.snacks.current()->duration, 6s);
  EXPECT_EQ(screen_.snacks.current()->type, core::SnackType::info);
  // The bar runs on the screen's own clock. It has used none of its six seconds yet, as only
  // clock_ was moved before.
  screen_.clock.advanceBy(6s);
  EXPECT_EQ(shownBar(), std::nullopt);

  // The key from the second start is still stored, so this third one shows nothing.
  make(tasks(false));
  advance(5s);
  EXPECT_EQ(shownBar(), std::nullopt);
}

TEST_F(HomeScaffoldTest, APreferenceFailureEndsTheHintAndIsReported) {
  std::vector<std::string> reported;
  platform::setUnhandledExceptionHandler(
      [&](std::exception_ptr error) { reported.push_back(platform::describeException(error)); });
  // The store cannot be written: a folder stands where its file would be.
  const std::filesystem::path file = home_.dataHome() / "preferences.json";
  std::filesystem::remove(file);
  // The subfolder makes sure that the folder in the file's place isn't empty, so it can't be
  // removed like an empty one.
  std::filesystem::create_directories(file / "sub");
  make(tasks(false));
  advance(5s);
  // The handler refers to the local list and has to be taken out before the test ends.
  platform::setUnhandledExceptionHandler(nullptr);
  EXPECT_EQ(reported.size(), 1u);
  // The key is written before the bar is shown, so a failed write means no hint at all.
  EXPECT_EQ(shownBar(), std::nullopt);
}

TEST_F(HomeScaffoldTest, BadgeFollowsThePendingInvitations) {
  HomeScaffold& scaffold = make(tasks(false));
  int changes = 0;
  // The subscription is kept in a variable so that the listener stays registered during the
  // changes below.
  platform::Subscription listening = scaffold.addListener([&] { ++changes; });
  EXPECT_EQ(scaffold.badgeCount(), 0);
  sync_.setInvitations(2);
  EXPECT_EQ(scaffold.badgeCount(), 2);
  sync_.setInvitations(0);
  EXPECT_EQ(scaffold.badgeCount(), 0);
  // One notification for each change, 0 to 2 and 2 to 0. It is counted before the destinations are
  // touched.
  EXPECT_EQ(changes, 2);

  scaffold.selectDestination(1);
  EXPECT_EQ(scaffold.selectedIndex(), 1);
  scaffold.selectDestination(2);  // not present
  EXPECT_EQ(scaffold.selectedIndex(), 1);
}

TEST_F(HomeScaffoldTest, HidingLocksLosingTheFocusDoesNotAndDisposalStopsWatching) {
  // The fixture's vault starts locked, so without this the later check for a locked vault would
  // prove nothing.
  runUntilComplete(vault_.unlockWithPassword(
      platform::SecretBytes::fromText(brimlode::testing::kMasterPassword)));
  make(tasks(false));
  EXPECT_EQ(lifecycle_.watchers(), 1u);
  lifecycle_.change(AppLifecycleState::inactive);
  EXPECT_TRUE(vault_.isUnlocked());
  lifecycle_.change(AppLifecycleState::hidden);
  EXPECT_FALSE(vault_.isUnlocked());

  // Hiding has locked the vault. It must be open again to show that a disposed controller no
  // longer locks it.
  runUntilComplete(vault_.unlockWithPassword(
      platform::SecretBytes::fromText(brimlode::testing::kMasterPassword)));
  scaffold_->dispose();
  EXPECT_EQ(lifecycle_.watchers(), 0u);
  lifecycle_.change(AppLifecycleState::hidden);
  EXPECT_TRUE(vault_.isUnlocked());
}

}  // namespace
}  // namespace brimlode::shell
