/*
 * Drives the restore step of the setup wizard from outside, through its buttons, with a real sync
 * service talking to a fake Dropbox. The fixture uploads the vault texts of another device, opens
 * the wizard and keeps a pointer to the step it creates. A sign-in runs from the provider card
 * through the fake browser to a deep link, which the test hands to the sync service; only then can
 * a password be tried. Work runs on the main context, so each action is followed by draining or
 * iterating it before the panel is read.
 */
#include "cloud/views/restore_step_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cloud/dropbox_sync_client.h"
#include "shell/views/setup_wizard_view.h"
#include "tests/cloud/remote_vaults.h"
#include "tests/fakes/browser_link_opener.h"
#include "tests/fakes/fake_dropbox.h"
#include "tests/shell/services_window_fixture.h"
#include "tests/support/test_certificates.h"

namespace brimlode::cloud::views {
namespace {

using brimlode::testing::drainMainContext;
using brimlode::testing::runUntilComplete;
using core::SyncProvider;

// The wizard of a device without vaults, with the restore step over a real sync service whose
// Dropbox is the fake; the browser goes through the fake's sign-in to the relay page.
class RestoreStepViewTest : public brimlode::testing::ServicesWindowTest {
 protected:
  static void SetUpTestSuite() {
    // Made before the first fixture object exists, because the member initialisers of dropbox_ and
    // browser_ already dereference this pointer. One set serves the whole suite.
    certificates_ =
        new brimlode::testing::TestCertificates(brimlode::testing::TestCertificates::make());
  }
  static void TearDownTestSuite() {
    delete certificates_;
    certificates_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(ready) << "no X display";
    authentication_.setDeviceSupported(false);
    // The texts are kept in texts_ as well as uploaded, so a test can compare a restored file with
    // what was in the cloud.
    texts_ = brimlode::testing::vaultsOfAnotherDevice(dependencies(), preferences_, 2);
    dropbox_.putFile("/Apps/Brimlode/default.brimlode", texts_[0]);
    dropbox_.putFile("/Apps/Brimlode/zweiter.brimlode", texts_[1]);
    sync_.useLinkOpener(browser_);
    runUntilComplete(vault_.initialize());
    wizard_ = showPage<shell::views::SetupWizardView>(480, 1000, [this](shell::ScreenContext& c) {
      return std::make_unique<shell::views::SetupWizardView>(
          c, [this](shell::ScreenContext& context, std::function<void()> back) {
            auto view = std::make_unique<RestoreStepView>(context, sync_, std::move(back));
            // The wizard owns the view; step_ only observes it. It stays null until the factory
            // has run, so panel() may be used only after openRestoreStep().
            step_ = view.get();
            return view;
          });
    });
  }
  void TearDown() override {
    // Lets running sync work finish while the window and the services it may report to still
    // exist.
    brimlode::testing::iterateMainContextWhile([&] { return !sync_.isIdle(); });
    ServicesWindowTest::TearDown();
  }

  CloudDriveSettings driveSettings() const {
    return {.relayHost = browser_.relayHost(),
            .rootCertificatesPem = certificates_->root,
            .dropbox = dropbox_.settings()};
  }
  RestoreStepPanel& panel() { return step_->panel(); }
  void openRestoreStep() {
    Gtk::Button* button =
        shell::views::testing::buttonNamed(window_, "Tresor aus Cloud wiederherstellen");
    // A failed ASSERT returns from this helper only, not from the test that called it.
    ASSERT_NE(button, nullptr);
    button->clicked();
    drainMainContext();
    ASSERT_EQ(wizard_->shownStep(), shell::SetupStep::restore);
  }
  void signInAtDropbox() {
    panel().providerCard(SyncProvider::dropbox).clicked();
    // The click only starts the authorization. The loop waits until the service has registered it,
    // and the drain afterwards lets the panel draw the waiting row.
    brimlode::testing::iterateMainContextWhile([&] { return !sync_.hasPendingAuthorization(); });
    drainMainContext();
    EXPECT_TRUE(panel().waitingRow().get_visible());
    EXPECT_FALSE(panel().passwordForm().get_visible());
    const std::string link = browser_.waitForDeepLink();
    // Passing on the link by hand stands for the desktop delivering it to the program. It
    // completes the authorization begun by the card, so the order of the two steps matters.
    ASSERT_TRUE(runUntilComplete(sync_.handleOAuthCallback(link)));
    drainMainContext();
  }
  void restoreWith(const std::string& password) {
    panel().passwordField().entry().set_text(password);
    panel().restoreButton().clicked();
    // Ends at once when the click starts no restore, as with an empty password; otherwise it runs
    // until the controller clears the flag.
    brimlode::testing::iterateMainContextWhile(
        [&] { return step_->controller().model().isRestoring; });
    drainMainContext();
  }

  inline static brimlode::testing::TestCertificates* certificates_ = nullptr;
  brimlode::testing::FakeDropbox dropbox_{certificates_->rootLeaf.certificateAndKeyPem, clock_,
                                          clock_};
  brimlode::testing::BrowserLinkOpener browser_{certificates_->rootLeaf.certificateAndKeyPem,
                                                certificates_->root, clock_, clock_};
  // Declared after dropbox_ and browser_ because driveSettings() reads both while this member is
  // built. Destruction runs in reverse, so the service goes before its fakes.
  SyncService sync_{preferences_, clock_, clock_, storage_, CloudEndpoint{}, driveSettings()};
  std::vector<std::string> texts_;
  shell::views::SetupWizardView* wizard_ = nullptr;
  RestoreStepView* step_ = nullptr;
};

TEST_F(RestoreStepViewTest, SignedInAtDropboxTheRightPasswordRestoresAndOpensBothVaults) {
  openRestoreStep();
  EXPECT_FALSE(panel().passwordForm().get_visible()) << "no form before a back-end is connected";
  signInAtDropbox();
  EXPECT_FALSE(panel().waitingRow().get_visible());
  EXPECT_TRUE(panel().passwordForm().get_visible());
  EXPECT_TRUE(
      panel().providerCard(SyncProvider::dropbox).get_style_context()->has_class("selected"));
  EXPECT_FALSE(
      panel().providerCard(SyncProvider::gdrive).get_style_context()->has_class("selected"));
  // The connected card does nothing when tapped.
  const size_t opened = browser_.opened().size();
  panel().providerCard(SyncProvider::dropbox).clicked();
  drainMainContext();
  EXPECT_EQ(browser_.opened().size(), opened);
  EXPECT_FALSE(sync_.hasPendingAuthorization());

  restoreWith("");
  EXPECT_TRUE(panel().errorBox().get_visible());
  EXPECT_EQ(panel().errorText().get_text(), "Bitte Master-Passwort eingeben.");

  // A failed attempt has to leave the panel ready for the next one: the field is emptied, while
  // the button has its normal label back and can be pressed.
  restoreWith("falsches Passwort");
  EXPECT_EQ(panel().errorText().get_text(), "Falsches Master-Passwort.");
  EXPECT_EQ(panel().passwordField().entry().get_text(), "");
  EXPECT_EQ(panel().restoreLabel().get_text(), "Tresor wiederherstellen");
  EXPECT_TRUE(panel().restoreButton().get_sensitive());

  restoreWith(brimlode::testing::kMasterPassword);
  EXPECT_EQ(vault_.state(), core::VaultState::unlocked);
  // The second vault is compared as a file, since the unlocked state alone would not show that it
  // had been written too. Its text must arrive unchanged.
  EXPECT_EQ(brimlode::testing::readFileText(core::vaultFilePath("zweiter")), texts_[1]);
  EXPECT_FALSE(panel().errorBox().get_visible());
  EXPECT_EQ(panel().passwordField().entry().get_text(), "");
}

TEST_F(RestoreStepViewTest, BackLeavesForTheWelcomeWithoutTheErrorAndTheOwnCloudOpensTheSyncPage) {
  openRestoreStep();
  // The error is set directly on the controller, so no sign-in or failing restore is needed to
  // have one that leaving must clear.
  step_->controller().setRestoreError("Kein Tresor in der Cloud gefunden.");
  drainMainContext();
  EXPECT_TRUE(panel().errorBox().get_visible());
  Gtk::Button* back = shell::views::testing::buttonNamed(panel(), "Zurück");
  ASSERT_NE(back, nullptr);
  back->clicked();
  drainMainContext();
  EXPECT_EQ(wizard_->shownStep(), shell::SetupStep::welcome);
  EXPECT_FALSE(step_->controller().model().restoreError.has_value());

  std::vector<std::string> pushed;
  // Records the push and returns a bare page, so the test needs no real sync page. The lambda
  // holds a reference to pushed, which lives to the end of the test.
  routes_.registerPage("/sync", [&](shell::ScreenContext&, const std::any&) {
    pushed.push_back("/sync");
    return std::make_unique<shell::views::PlainWidgetScreen>(
        "SyncSettings", [] { return Gtk::make_managed<Gtk::Label>("Sync"); });
  });
  openRestoreStep();
  // This card leads to another page instead of starting a sign-in inside the wizard.
  panel().providerCard(SyncProvider::pellix).clicked();
  drainMainContext();
  EXPECT_EQ(pushed, std::vector<std::string>{"/sync"});
}

}  // namespace
}  // namespace brimlode::cloud::views
