/*
 * Runs the program's start-up inside the test process and checks that a step that fails or never
 * ends still lets the root widget come up, while a failure to make the objects ends the program
 * with status 1. The fixture's host hands in the real objects and the test's window, and start()
 * drives the start-up coroutine to its end on the main loop. Files and extensions_ must therefore
 * be prepared before start(), and app_ and ran_ looked at after it.
 */
#include "app/startup.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/brimlode_exception.h"
#include "shell/error_hooks.h"
#include "tests/fakes/recording_crash_sink.h"
#include "tests/shell/view_test_support.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::app {
namespace {

using core::ThemeModeOption;
using core::VaultState;

// Start-up in this process, on the test display, with the program's real objects in a
// temporary home; the root goes into a window of the test's own.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shell::views::testing::initGtk()) << "no X display";
    window_.emplace();
  }
  // The app goes before the window that its root was added to. The drain comes last, so that what
  // the two left queued on the main loop still runs while the fixture's members exist.
  void TearDown() override {
    app_.reset();
    window_.reset();
    brimlode::testing::drainMainContext();
  }

  // The callbacks capture the fixture, so a host must not outlive it.
  StartupHost host() {
    return {.createObjects = [] { return std::make_unique<AppObjects>(); },
            .window = [this]() -> Gtk::Window& { return *window_; },
            .run =
                [this](Gtk::Widget& root) {
                  // Returns at once instead of running a main loop, which lets start() complete.
                  // ran_ records that start-up got as far as handing over its root.
                  window_->add(root);
                  ran_ = true;
                },
            .createDesktop = nullptr};
  }

  void start() { app_ = brimlode::testing::runUntilComplete(runStartup(extensions_, host())); }

 public:
  // Public from here on, because the arrange functions of FailingStep are no members and reach the
  // fixture from outside.
  std::filesystem::path preferencesFile() const {
    return home_.dataHome() / BRIMLODE_APP_ID / "preferences.json";
  }
  void writePreferences(const std::string& json) {
    std::filesystem::create_directories(preferencesFile().parent_path());
    std::ofstream(preferencesFile()) << json;
  }

  // Made before the other members and destroyed after them, so the home is there as long as they
  // are.
  brimlode::testing::TempHome home_;
  std::optional<Gtk::Window> window_;
  shell::views::ShellExtensions extensions_;
  std::unique_ptr<RunningApp> app_;
  bool ran_ = false;
};

// A set-up that waits on a clock nobody moves.
platform::Task<void> neverEnding(brimlode::testing::VirtualClock* clock, bool* started) {
  *started = true;
  co_await clock->delay(std::chrono::hours(1));
}

TEST_F(StartupTest, ACrashReporterSetUpThatNeverEndsDelaysNoFirstFrame) {
  brimlode::testing::VirtualClock stopped;
  bool started = false;
  extensions_.earlyInitialization = [&stopped, &started] {
    return neverEnding(&stopped, &started);
  };
  std::vector<std::string> navigation;
  // Only pushes are recorded. The whole list is compared below, so a start screen pushed twice
  // would fail as well as a missing one.
  extensions_.navigationObserver = [&navigation](shell::NavigationEvent event,
                                                 const shell::Route* route, const shell::Route*) {
    if (event == shell::NavigationEvent::push) navigation.push_back(shell::routeName(route));
  };

  // Returns only when start-up is complete. The set-up above cannot complete, so start-up must not
  // wait for it to get past this line.
  start();

  EXPECT_TRUE(started);
  EXPECT_TRUE(ran_);
  EXPECT_EQ(navigation, std::vector<std::string>{"StartScreen"})
      << "the root's observer missed the start screen";
}

// One way to make a start-up step fail: arrange prepares it before start(), vaultState is what the
// vault service must report afterwards, and label becomes the end of the test's name.
struct FailingStep {
  const char* label;
  std::function<void(StartupTest&)> arrange;
  VaultState vaultState;
};

class FailingStepTest : public StartupTest, public ::testing::WithParamInterface<FailingStep> {
 protected:
  int laterSteps_ = 0;
};

TEST_P(FailingStepTest, TheRootStillRunsInTheStateTheStepLeft) {
  GetParam().arrange(*this);
  // Registered after arrange, so in the SubsystemStep case the throwing step stands before this
  // one in the list, and the count shows that the throw did not keep later steps from running.
  extensions_.servicesStarted.push_back([this](const shell::AppServices&) -> platform::Task<void> {
    ++laterSteps_;
    co_return;
  });

  start();

  ASSERT_TRUE(ran_);
  AppObjects& objects = *app_->objects;
  // The same defaults hold for each case: a stored theme of the wrong type, such as the number 7,
  // ends where a missing one does.
  EXPECT_EQ(objects.theme.mode(), ThemeModeOption::dark);
  EXPECT_EQ(objects.vault.state(), GetParam().vaultState);
  EXPECT_EQ(objects.sync.activeProvider(), core::SyncProvider::local);
  EXPECT_EQ(laterSteps_, 1) << "the steps after the failing one were skipped";
  // None of the arranged preferences contain this key, so start-up itself must have written it in
  // spite of the failing step.
  EXPECT_TRUE(objects.preferences.containsKey(shell::kReviewFirstOpenDate));
  EXPECT_EQ(app_->root->startScreen().controller().page(),
            GetParam().vaultState == VaultState::uninitialized ? shell::StartPage::setupWizard
                                                               : shell::StartPage::unlock);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailingStepTest,
    ::testing::Values(
        FailingStep{"None", [](StartupTest&) {}, VaultState::uninitialized},
        FailingStep{"ThemeMode", [](StartupTest& t) { t.writePreferences(R"({"theme_mode":7})"); },
                    VaultState::uninitialized},
        FailingStep{"VaultInitialization",
                    [](StartupTest& t) {
                      // A plain file takes the place of the vault folder, so the folder cannot be
                      // made.
                      std::ofstream(t.home_.documents() / "Brimlode") << "kein Ordner";
                    },
                    VaultState::uninitialized},
        FailingStep{"SyncProvider",
                    [](StartupTest& t) { t.writePreferences(R"({"sync_active_provider":3})"); },
                    VaultState::uninitialized},
        FailingStep{"SubsystemStep",
                    [](StartupTest& t) {
                      t.extensions_.servicesStarted.push_back(
                          [](const shell::AppServices&) -> platform::Task<void> {
                            // The co_return behind the throw makes this lambda a coroutine.
                            // Without it the exception would leave the call itself instead of
                            // passing through the task.
                            throw std::runtime_error("bridge did not start");
                            co_return;
                          });
                    },
                    VaultState::uninitialized}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(StartupTest, ASavedThemeTakesEffectAndTheSyncServiceWorksOnTheVaultService) {
  writePreferences(R"({"theme_mode":"light"})");
  start();
  AppObjects& objects = *app_->objects;
  EXPECT_EQ(objects.theme.mode(), ThemeModeOption::light);
  EXPECT_EQ(objects.sync.vault(), &objects.vault);
  EXPECT_EQ(objects.vault.state(), VaultState::uninitialized);
}

TEST_F(StartupTest, AFailureMakingTheObjectsIsReportedAndEndsTheProgram) {
  brimlode::testing::RecordingCrashSink sink;
  shell::installZoneErrorHandler();
  StartupHost failing = host();
  failing.createObjects = []() -> std::unique_ptr<AppObjects> {
    throw platform::SecureStorageError("Secret Service nicht erreichbar.");
  };
  std::optional<int> status;
  // The main loop helper waits on a plain bool, so the exit is noted here besides the optional
  // status.
  bool exited = false;

  startApplication(extensions_, failing, [&](int code) {
    status = code;
    exited = true;
  });
  brimlode::testing::iterateMainContextUntil(&exited);

  EXPECT_EQ(status, 1);
  EXPECT_FALSE(ran_);
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_NE(sink.errors[0].find("Secret Service nicht erreichbar."), std::string::npos);
  // The handler is shared by the whole process; emptying it keeps this test's reporting out of the
  // tests that follow.
  platform::setUnhandledExceptionHandler({});
}

}  // namespace
}  // namespace brimlode::app
