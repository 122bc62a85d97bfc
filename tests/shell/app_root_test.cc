/*
 * Runs the application's root widget over a real vault service, a virtual clock and fakes for
 * sync, brightness, lifecycle and links. A test changes the vault's state, sends user input or
 * delivers a link, drains the main loop so that queued work runs, and then reads the page shown,
 * the navigator's stack, the build counts and the number of sync runs. The tests cover the choice
 * of the start page, the auto-lock and what a lock closes, theme changes and deep links. The root
 * is started by each test itself, because some need a vault, or a locked one, before it exists.
 */
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/biometric/biometric_service.h"
#include "core/unlock/unlock_lockout.h"
#include "engine/activity.h"
#include "platform/fake_local_authentication.h"
#include "platform/memory_secure_storage.h"
#include "shell/app_root.h"
#include "shell/views/app_root_view.h"
#include "tests/core/support/vault_service_fixture.h"
#include "tests/fakes/counting_sync.h"
#include "tests/fakes/fake_app_lifecycle.h"
#include "tests/fakes/fake_platform_brightness.h"
#include "tests/fakes/fixed_crash_reporting.h"
#include "tests/shell/view_test_support.h"
#include "tests/support/main_loop.h"

namespace brimlode::shell::views {
namespace {

using namespace std::chrono_literals;
using core::VaultState;

using brimlode::testing::CountingSync;

// The program's link source as a test drives it: its initial link (or failure) and the links it
// delivers while the root runs.
class FakeLinkSource final : public DeepLinkSource {
 public:
  // The co_return makes this a coroutine, so the exception goes to the task's promise and does not
  // simply leave the call. `initial` and `initialFails` are read when the body runs and must be
  // set before startWithLinks().
  platform::Task<std::optional<std::string>> initialLink() override {
    if (initialFails) throw std::runtime_error("no link channel");
    co_return initial;
  }
  // Holds one pair of callbacks; a second call would replace the first. Ending the subscription
  // clears `onLink_`, and that is what listening() reports.
  platform::Subscription listen(std::function<void(const std::string&)> onLink,
                                std::function<void(const std::string&)> onError) override {
    onLink_ = std::move(onLink);
    onError_ = std::move(onError);
    return platform::Subscription([this] { onLink_ = nullptr; });
  }

  // Needs a listener: calling an empty std::function throws std::bad_function_call.
  void deliver(const std::string& link) { onLink_(link); }
  void fail(const std::string& error) { onError_(error); }
  bool listening() const { return static_cast<bool>(onLink_); }

  std::optional<std::string> initial;
  bool initialFails = false;

 private:
  std::function<void(const std::string&)> onLink_;
  std::function<void(const std::string&)> onError_;
};

// A page of the start screen that says which it is; the test counts how often each was built.
struct TestPages {
  // Counts builds, not showings: a page that stays on the screen through a state change leaves its
  // number as it was. The name is also the screen's type name, by which shownPage() tells the
  // pages apart.
  StartPageFactory factory(const std::string& name) {
    return [this, name](ScreenContext&) -> std::unique_ptr<WidgetScreen> {
      ++built[name];
      return std::make_unique<PlainWidgetScreen>(name, [name] {
        auto* label = Gtk::make_managed<Gtk::Label>(name);
        // GTK widgets start hidden, and a page built after the window's show_all() is not reached
        // by that call.
        label->show();
        return label;
      });
    };
  }
  StartPageFactories factories() {
    return {factory("HomeScaffold"), factory("SetupWizard"), factory("UnlockScreen")};
  }
  std::map<std::string, int> built;
};

// The toolkit is up before the fixture's window is made.
struct ToolkitUp {
  // A base class is constructed before the members of the class derived from it, so initGtk() runs
  // before `window_`. A constructor cannot use ASSERT, hence the flag that SetUp() checks.
  ToolkitUp() : ready(testing::initGtk()) {}
  bool ready;
};

// The root over a real vault service in a temporary home, on the virtual clock, in a window of
// the test display, with the engine's activity hook.
class AppRootTest : public ::testing::Test,
                    protected ToolkitUp,
                    protected brimlode::testing::VaultServiceNeighbours {
 protected:
  AppRootTest() { platform::setCurrentClock(&clock_); }
  // The root goes first, then the drain runs what it left queued while the services are still
  // alive. The global clock pointer is cleared last, before `clock_` itself is destroyed.
  ~AppRootTest() override {
    root_.reset();
    brimlode::testing::drainMainContext();
    platform::setCurrentClock(nullptr);
  }

  void SetUp() override {
    ASSERT_TRUE(ready) << "no X display";
    engine::watchUserActivity();
    window_.set_default_size(480, 720);
  }

  // With a vault already open, the start counts as an unlock: the drain at the end runs the first
  // sync. Tests that count syncs take their starting number after this call.
  void startRoot() {
    root_.emplace(window_, services_, brightness_, routes_, pages_.factories());
    window_.add(root_->widget());
    // Passes on that there was activity and drops its kind; the auto-lock needs no more than that.
    root_->root().wrapWithActivityListener([](std::function<void()> onActivity) {
      return engine::onUserActivity([onActivity](engine::ActivityKind) { onActivity(); });
    });
    window_.show_all();
    brimlode::testing::drainMainContext();
  }

  // Leaves the vault unlocked. The drain lets the work that the state change queued run before the
  // test looks.
  void createVault() {
    brimlode::testing::runUntilComplete(
        vault_.createVault(platform::SecretBytes::fromText(brimlode::testing::kMasterPassword)));
    brimlode::testing::drainMainContext();
  }
  void unlock() {
    brimlode::testing::runUntilComplete(vault_.unlockWithPassword(
        platform::SecretBytes::fromText(brimlode::testing::kMasterPassword)));
    brimlode::testing::drainMainContext();
  }

  // No page screen means that the start screen shows its progress display, which the tests call
  // "progress".
  std::string shownPage() {
    WidgetScreen* page = root_->startScreen().pageScreen();
    return page == nullptr ? "progress" : page->typeName();
  }
  // Lets a test set a state, an error or the data directly, for combinations that are awkward to
  // reach through the service's own methods.
  core::VaultServiceInternals internals() { return core::VaultServiceInternals(vault_); }

  // The vault has to be unlocked, since its settings are copied from the loaded data, changed and
  // written back.
  void oneMinuteAutoLock() {
    core::VaultSettings settings = vault_.vaultData()->settings;
    settings.autoLockMinutes = 1;
    brimlode::testing::runUntilComplete(vault_.updateSettings(settings));
  }

  // With a one-minute auto-lock, user input at 50 s keeps the vault open at 100 s; it locks by
  // 111 s.
  void expectActivityAt50sPushesTheLockOut(const std::function<void()>& input) {
    // Without the input the lock would be due at 60 s and the check at 100 s would fail. The input
    // at 50 s moves it to 110 s, so at 50 + 50 + 11 = 111 s it has happened. Needs
    // oneMinuteAutoLock() first.
    clock_.advanceBy(50s);
    input();
    clock_.advanceBy(50s);
    EXPECT_EQ(vault_.state(), VaultState::unlocked);
    clock_.advanceBy(11s);
    EXPECT_EQ(vault_.state(), VaultState::locked);
  }
  Navigator& navigator() { return root_->shell().navigator(); }

  // Pushes a page holding a text field with a text in it; gives the field.
  Glib::RefPtr<Gtk::Entry> pushPageWithText(RouteKind kind) {
    // The test keeps its own reference, so the text can still be read after the page around the
    // field has been closed.
    auto field = Glib::RefPtr<Gtk::Entry>(new Gtk::Entry());
    field->set_text("Geheime Notiz");
    pushed_.emplace_back(navigator().push(kind, {}, [field](ScreenContext&) {
      return std::make_unique<PlainWidgetScreen>("TestPage", [field] {
        auto* box = Gtk::make_managed<Gtk::Box>();
        box->pack_start(*field.get());
        box->show_all();
        return box;
      });
    }));
    brimlode::testing::drainMainContext();
    return field;
  }

  platform::MemorySecureStorage storage_;
  platform::FakeLocalAuthentication authentication_;
  core::BiometricService biometric_{authentication_, storage_, clock_};
  core::UnlockLockout lockout_{storage_, clock_, clock_};
  CountingSync sync_;
  ThemeSettings theme_{preferences_};
  brimlode::testing::FakePlatformBrightness brightness_;
  core::VaultService vault_{dependencies()};
  brimlode::testing::FixedCrashReporting crashReporting_;
  UnlockSession unlockSession_{vault_};
  brimlode::testing::FakeAppLifecycle lifecycle_;
  // Members are constructed in the order of their declaration, so the services named here have to
  // stand above this line, and `root_`, which is built from them, below it.
  AppServices services_{vault_,     biometric_,   sync_,  theme_, lockout_,        unlockSession_,
                        clipboard_, preferences_, clock_, clock_, crashReporting_, lifecycle_};
  RouteTable routes_;
  TestPages pages_;
  Gtk::Window window_;
  std::optional<AppRootView> root_;
  std::vector<platform::Task<Navigator::Result>> pushed_;
};

// `before` is set first and `state` second; `page` is what must be shown after the second.
// `vaultData` false takes the data out of the service for the test. `label` becomes part of the
// test's name, so it has to be unique.
struct StartPageCase {
  const char* label;
  VaultState before;
  VaultState state;
  bool vaultData;
  const char* page;
};

class StartPageChoiceTest : public AppRootTest,
                            public ::testing::WithParamInterface<StartPageCase> {};

TEST_P(StartPageChoiceTest, ShowsThePageForTheStateItFollows) {
  const StartPageCase& row = GetParam();
  createVault();
  startRoot();
  std::optional<core::VaultData> data = vault_.vaultData();
  if (!row.vaultData) internals().vaultData().reset();
  internals().setState(row.before);
  brimlode::testing::drainMainContext();
  // Remembered from the `before` state, to tell afterwards whether the same wizard is still there
  // or a new one was built.
  WidgetScreen* before = root_->startScreen().pageScreen();
  const int wizardsBefore = pages_.built["SetupWizard"];

  internals().setState(row.state);
  brimlode::testing::drainMainContext();

  EXPECT_EQ(shownPage(), row.page);
  if (row.before == VaultState::uninitialized && std::string(row.page) == "SetupWizard") {
    EXPECT_EQ(root_->startScreen().pageScreen(), before) << "the wizard was built anew";
    // The pointer alone could deceive, as a new screen may be allocated at the old one's address;
    // the count shows a rebuild in that case too.
    EXPECT_EQ(pages_.built["SetupWizard"], wizardsBefore);
  }
  if (!row.vaultData) internals().vaultData() = std::move(data);
}

// The same state can lead to different pages: loading after uninitialized keeps the wizard,
// loading after locked or error shows progress. Likewise locked gives the wizard after
// uninitialized but the unlock screen after loading. Unlocked without data does not count as open
// and shows the unlock screen.
INSTANTIATE_TEST_SUITE_P(
    States, StartPageChoiceTest,
    ::testing::Values(
        StartPageCase{"UnlockedWithData", VaultState::locked, VaultState::unlocked, true,
                      "HomeScaffold"},
        StartPageCase{"UnlockedWithoutData", VaultState::locked, VaultState::unlocked, false,
                      "UnlockScreen"},
        StartPageCase{"LoadingAfterUninitialized", VaultState::uninitialized, VaultState::loading,
                      false, "SetupWizard"},
        StartPageCase{"LockedAfterUninitialized", VaultState::uninitialized, VaultState::locked,
                      false, "SetupWizard"},
        StartPageCase{"ErrorAfterUninitialized", VaultState::uninitialized, VaultState::error,
                      false, "SetupWizard"},
        StartPageCase{"LoadingAfterLocked", VaultState::locked, VaultState::loading, false,
                      "progress"},
        StartPageCase{"LoadingAfterError", VaultState::error, VaultState::loading, false,
                      "progress"},
        StartPageCase{"Locked", VaultState::loading, VaultState::locked, false, "UnlockScreen"},
        StartPageCase{"Error", VaultState::loading, VaultState::error, false, "UnlockScreen"},
        StartPageCase{"Uninitialized", VaultState::locked, VaultState::uninitialized, false,
                      "SetupWizard"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AppRootTest, CreatingTheFirstVaultKeepsTheOneWizardUntilTheMainScreen) {
  startRoot();
  ASSERT_EQ(shownPage(), "SetupWizard");
  std::vector<std::string> pagesDuringLoading;
  // Records the page at each notice of the loading state, which is over by the time createVault()
  // returns.
  platform::Subscription watch = vault_.addListener([&] {
    if (vault_.state() == VaultState::loading) pagesDuringLoading.push_back(shownPage());
  });

  createVault();

  // Without this check the loop below would pass on an empty list.
  EXPECT_FALSE(pagesDuringLoading.empty());
  for (const std::string& page : pagesDuringLoading) EXPECT_EQ(page, "SetupWizard");
  EXPECT_EQ(shownPage(), "HomeScaffold");
  EXPECT_EQ(pages_.built["SetupWizard"], 1);

  // A creation that failed returns to uninitialized: the same wizard again.
  internals().setState(VaultState::uninitialized);
  // Read without a drain, so the page has to change within setState() itself. Leaving the main
  // screen builds the second wizard; loading and back again must keep that one, hence the count of
  // 2.
  WidgetScreen* second = root_->startScreen().pageScreen();
  internals().setState(VaultState::loading);
  internals().setState(VaultState::uninitialized);
  EXPECT_EQ(root_->startScreen().pageScreen(), second);
  EXPECT_EQ(pages_.built["SetupWizard"], 2);
}

// The vault is open when the root starts, which gives run 1; two rounds of locking and unlocking
// make it 3. The added entry also notifies the listeners, but the count stays at 3 and the main
// screen is not rebuilt.
TEST_F(AppRootTest, EachUnlockStartsOneSyncRunAndDataChangesStartNone) {
  createVault();
  startRoot();
  EXPECT_EQ(sync_.runs, 1);
  for (int round = 0; round < 2; ++round) {
    vault_.lockAll();
    brimlode::testing::drainMainContext();
    EXPECT_EQ(shownPage(), "UnlockScreen");
    unlock();
    EXPECT_EQ(shownPage(), "HomeScaffold");
  }
  EXPECT_EQ(sync_.runs, 3);
  const int homesBuilt = pages_.built["HomeScaffold"];
  WidgetScreen* home = root_->startScreen().pageScreen();

  brimlode::testing::runUntilComplete(
      vault_.changeVault([](core::VaultData& data) { data.entries.push_back({}); }));
  brimlode::testing::drainMainContext();

  EXPECT_EQ(sync_.runs, 3);
  EXPECT_EQ(pages_.built["HomeScaffold"], homesBuilt);
  EXPECT_EQ(root_->startScreen().pageScreen(), home);
}

// Builds the root by hand because startRoot() drains. Here the root has to be gone before the main
// loop gets to the queued run.
TEST_F(AppRootTest, ASyncRunDueAfterTheStartScreenWentStartsNothing) {
  createVault();
  root_.emplace(window_, services_, brightness_, routes_, pages_.factories());
  root_.reset();
  brimlode::testing::drainMainContext();
  EXPECT_EQ(sync_.runs, 0);
}

// The listener has to see the press without swallowing it: the time of the lock proves the first,
// the one click the second.
TEST_F(AppRootTest, APointerPressRestartsTheAutoLockAndStillClicksTheButton) {
  createVault();
  oneMinuteAutoLock();
  startRoot();
  Gtk::Button* button = nullptr;
  int clicks = 0;
  pushed_.emplace_back(navigator().push(RouteKind::page, {}, [&](ScreenContext&) {
    return std::make_unique<PlainWidgetScreen>("TestPage", [&] {
      button = Gtk::make_managed<Gtk::Button>("Kopieren");
      button->signal_clicked().connect([&] { ++clicks; });
      button->show();
      return button;
    });
  }));
  // The page's builder sets `button`, so the page must be built before the pointer is used.
  brimlode::testing::drainMainContext();
  testing::snapshot(window_);

  expectActivityAt50sPushesTheLockOut([&] { testing::clickAsUser(*button); });
  EXPECT_EQ(clicks, 1);
}

TEST_F(AppRootTest, AKeyPressInADialogRestartsTheAutoLockAndTypesTheCharacter) {
  createVault();
  oneMinuteAutoLock();
  startRoot();
  auto field = Glib::RefPtr<Gtk::Entry>(new Gtk::Entry());
  pushed_.emplace_back(navigator().push(RouteKind::dialog, {}, [field](ScreenContext&) {
    return std::make_unique<PlainWidgetScreen>("TestDialog", [field] {
      field->show();
      return field.get();
    });
  }));
  testing::snapshot(window_);
  // Key events go to the focused widget of the window, so the window gets the focus first and the
  // field after it.
  testing::giveWindowFocus(window_);
  field->grab_focus();

  expectActivityAt50sPushesTheLockOut([&] {
    testing::pressKeyAsUser(window_, GDK_KEY_x);
    // Checked at once: the lock at the end closes the dialog and empties its field.
    EXPECT_EQ(field->get_text(), "x");
  });
}

TEST_F(AppRootTest, LockingClosesEverythingAboveTheStartScreenAndEmptiesItsFields) {
  createVault();
  startRoot();
  Glib::RefPtr<Gtk::Entry> pageField = pushPageWithText(RouteKind::page);
  Glib::RefPtr<Gtk::Entry> dialogField = pushPageWithText(RouteKind::dialog);
  // The start screen, the page and the dialog.
  ASSERT_EQ(navigator().depth(), 3u);

  vault_.lockAll();
  brimlode::testing::drainMainContext();

  EXPECT_EQ(navigator().depth(), 1u);
  // The fields outlive their pages through the test's references, which makes it visible that the
  // lock emptied them and did not merely close the pages.
  EXPECT_EQ(pageField->get_text(), "");
  EXPECT_EQ(dialogField->get_text(), "");
  EXPECT_EQ(shownPage(), "UnlockScreen");
}

// The vault is locked before the root starts and goes from error back to locked. The pages above
// stay, unlike in the test before, where an open vault was locked: closing them cannot hang on the
// locked state alone.
TEST_F(AppRootTest, AReturnFromErrorToLockedKeepsThePagesAbove) {
  createVault();
  vault_.lockAll();
  startRoot();
  internals().setError("Falsches Master-Passwort.");
  Glib::RefPtr<Gtk::Entry> field = pushPageWithText(RouteKind::page);

  vault_.lockAll();
  brimlode::testing::drainMainContext();

  EXPECT_EQ(vault_.state(), VaultState::locked);
  EXPECT_EQ(navigator().depth(), 2u);
  EXPECT_EQ(field->get_text(), "Geheime Notiz");
}

TEST_F(AppRootTest, AThemeChangeRepaintsTheRunningRootAtOnce) {
  startRoot();
  EXPECT_EQ(testing::pixelColour(testing::snapshot(window_), 4, 700), "#0A0A0A");
  theme_.setMode(core::ThemeModeOption::light);
  // The second picture is taken before any drain, so the new background has to be in place when
  // setMode() returns.
  EXPECT_EQ(testing::pixelColour(testing::snapshot(window_), 4, 700), "#F5F5F5");
  brimlode::testing::drainMainContext();
}

TEST_F(AppRootTest, TheRootNamesTheApplication) {
  startRoot();
  EXPECT_STREQ(g_get_application_name(), "Brimlode");
}

// Deep links: the root over the fake link source, with "/sharing" and "/sync" pages that say
// which argument they were given.
class AppRootDeepLinkTest : public AppRootTest {
 protected:
  static constexpr char kWebHost[] = "cloud.example.test";

  void SetUp() override {
    AppRootTest::SetUp();
    for (const char* name : {"/sharing", "/sync"}) {
      routes_.registerPage(name, [this, name](ScreenContext&, const std::any& argument) {
        // The pointer form of any_cast gives null for an empty or different argument and does not
        // throw, so a page opened without a code is recorded by its name alone.
        const auto* code = std::any_cast<std::string>(&argument);
        opened_.push_back(std::string(name) + (code != nullptr ? " " + *code : ""));
        return std::make_unique<PlainWidgetScreen>(name, [] {
          auto* label = Gtk::make_managed<Gtk::Label>("Seite");
          label->show();
          return label;
        });
      });
    }
  }
  // initState() is called on the root, so the root has to run first. The drain then handles the
  // initial link, if there is one.
  void startWithLinks() {
    startRoot();
    root_->root().initState(links_, kWebHost);
    brimlode::testing::drainMainContext();
  }
  void deliver(const std::string& link) {
    links_.deliver(link);
    brimlode::testing::drainMainContext();
  }
  // Starts at 1 to leave out the start screen; the names run from the bottom of the stack to the
  // top.
  std::vector<std::string> stack() {
    std::vector<std::string> names;
    for (size_t i = 1; i < navigator().depth(); ++i) names.push_back(routeName(&navigator().at(i)));
    return names;
  }

  FakeLinkSource links_;
  std::vector<std::string> opened_;
};

TEST_F(AppRootDeepLinkTest, AnInvitationOpensSharingWithItsCodeEachTimeAndOtherLinksNothing) {
  createVault();
  startWithLinks();
  // In turn: a different target than invite, a code of three groups instead of four, a host that
  // merely begins with the right name, and a path without a code. None may open a page or reach
  // the sync service.
  for (const char* ignored :
       {"brimlode://other/ABCD-EFGH-IJKL-MNOP", "brimlode://invite/ABCD-EFGH-IJKL",
        "https://cloud.example.test.evil/invite/ABCD-EFGH-IJKL-MNOP",
        "https://cloud.example.test/invite"}) {
    deliver(ignored);
  }
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(sync_.callbacks.empty());

  // Both forms of the link lead to the same page, and the code arrives in its mixed case. Each
  // link opens a page of its own, hence two on the stack.
  deliver("brimlode://invite/AbCd-EfGh-1234-5678");
  deliver("https://cloud.example.test/invite/AbCd-EfGh-1234-5678");

  EXPECT_EQ(opened_, (std::vector<std::string>{"/sharing AbCd-EfGh-1234-5678",
                                               "/sharing AbCd-EfGh-1234-5678"}));
  EXPECT_EQ(stack(), (std::vector<std::string>{"/sharing", "/sharing"}));
}

// `callbackResult` is left at its default, so the sync service turns the sign-in down. The web
// link reaches it rewritten to the brimlode scheme with its query intact, while the page above and
// its text stay as they were.
TEST_F(AppRootDeepLinkTest, ASignInThatFailsChangesNothing) {
  createVault();
  startWithLinks();
  Glib::RefPtr<Gtk::Entry> field = pushPageWithText(RouteKind::page);
  const int runs = sync_.runs;

  deliver("https://cloud.example.test/oauth/dropbox?code=A&state=B");

  EXPECT_EQ(sync_.callbacks, std::vector<std::string>{"brimlode://oauth/dropbox?code=A&state=B"});
  EXPECT_EQ(sync_.runs, runs);
  EXPECT_EQ(navigator().depth(), 2u);
  EXPECT_EQ(field->get_text(), "Geheime Notiz");
}

TEST_F(AppRootDeepLinkTest, ASignInWhileUnlockedSyncsOnceAndLeavesTheSyncPageOnTheStartScreen) {
  createVault();
  startWithLinks();
  pushPageWithText(RouteKind::page);
  pushPageWithText(RouteKind::dialog);
  // The sign-in succeeds this time: the page and the dialog are closed, one sync runs, and "/sync"
  // is put on the start screen.
  sync_.callbackResult = true;
  const int runs = sync_.runs;

  deliver("brimlode://oauth/dropbox?code=A&state=B");

  EXPECT_EQ(sync_.runs, runs + 1);
  EXPECT_EQ(stack(), std::vector<std::string>{"/sync"});
  EXPECT_EQ(shownPage(), "HomeScaffold");
}

// Success closes the page above here too, but with the vault locked there is neither a sync run
// nor a sync page.
TEST_F(AppRootDeepLinkTest, ASignInWhileLockedBringsBackTheStartScreenWithoutASync) {
  createVault();
  vault_.lockAll();
  startWithLinks();
  pushPageWithText(RouteKind::page);
  sync_.callbackResult = true;
  const int runs = sync_.runs;

  deliver("brimlode://oauth/gdrive?code=A&state=B");

  EXPECT_EQ(sync_.runs, runs);
  EXPECT_TRUE(stack().empty());
  EXPECT_EQ(shownPage(), "UnlockScreen");
}

TEST_F(AppRootDeepLinkTest, TheInitialLinkIsActedOnAndTheStreamOutlivesErrors) {
  createVault();
  links_.initial = "brimlode://invite/ABCD-EFGH-IJKL-MNOP";
  startWithLinks();
  EXPECT_EQ(opened_, std::vector<std::string>{"/sharing ABCD-EFGH-IJKL-MNOP"});

  // An error on the stream is not its end: the link after it must still open its page.
  links_.fail("broken pipe");
  deliver("brimlode://invite/WXYZ-EFGH-IJKL-MNOP");
  EXPECT_EQ(opened_.back(), "/sharing WXYZ-EFGH-IJKL-MNOP");
  // The root takes its link source once; a second call is refused with a logic_error.
  EXPECT_THROW(root_->root().initState(links_, kWebHost), std::logic_error);
}

// The failure of the initial link must not keep the root from listening, or later links would be
// lost.
TEST_F(AppRootDeepLinkTest, AFailedInitialLinkLeavesTheStreamRunning) {
  createVault();
  links_.initialFails = true;
  startWithLinks();
  EXPECT_TRUE(links_.listening());
  deliver("brimlode://invite/ABCD-EFGH-IJKL-MNOP");
  EXPECT_EQ(opened_, std::vector<std::string>{"/sharing ABCD-EFGH-IJKL-MNOP"});
}

}  // namespace
}  // namespace brimlode::shell::views
