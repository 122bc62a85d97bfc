/*
 * Runs the sync settings page against real services and a fake server, and checks what a user
 * would see: the shown texts, the named buttons and the keyboard focus. Tests press buttons or
 * change the services, wait for the request or state they need, then drain the main context so
 * that the page redraws before it is read. Time is split over two clocks, so a test can let the
 * page time out while the server's answer is still held back. A second fixture adds a service that
 * reaches a fake Dropbox.
 */
#include "cloud/views/sync_settings_view.h"

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "cloud/views/sync_status_card.h"
#include "tests/cloud/sync_service_fixture.h"
#include "tests/fakes/browser_link_opener.h"
#include "tests/fakes/fake_dropbox.h"
#include "tests/fakes/fake_entry_routes.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/shell/view_test_support.h"

namespace brimlode::cloud::views {
namespace {

using namespace std::chrono_literals;
using testing::FakeAnswer;
namespace gtk = shell::views::testing;

// A widget's own visible flag says nothing about its parents, so the walk checks every ancestor up
// to and including the root. A hidden card therefore hides its labels here, even though each label
// is still flagged visible. If the root is never met, the walk ends at the top of the widget tree.
bool shownUpTo(Gtk::Widget& widget, Gtk::Widget& root) {
  for (Gtk::Widget* at = &widget; at != nullptr; at = at->get_parent()) {
    if (!at->get_visible()) return false;
    if (at == &root) return true;
  }
  return true;
}

// Adds to the list without clearing it, parents before children, and includes the starting widget
// itself. The page owns the notices, so the pointers hold only while those widgets exist.
void collectNotices(Gtk::Widget& widget, std::vector<MigrationNotice*>& into) {
  if (auto* notice = dynamic_cast<MigrationNotice*>(&widget)) into.push_back(notice);
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    for (Gtk::Widget* child : container->get_children()) collectNotices(*child, into);
  }
}

// The sync page over the real services against the fake, in a window on the test display. The
// page's own timers run on the screen context's clock, the service's requests on the fake's.
class SyncSettingsViewTest : public SyncServiceRunsTest {
 protected:
  static void SetUpTestSuite() {
    SyncServiceRunsTest::SetUpTestSuite();
    // GTK has to be initialised before the first fixture object is built, since the fixture has a
    // window as a member.
    ASSERT_TRUE(gtk::initGtk());
  }
  void TearDown() override {
    // The page goes first, because it works on services that the base fixture tears down.
    close();
    SyncServiceRunsTest::TearDown();
  }

  // Expects that no page is open: the window holds a single child, and replacing page_ directly
  // would skip the steps of close(). A test may pass a short time limit instead of the page's
  // normal one.
  SyncSettingsPage& open(SyncService& sync,
                         std::chrono::milliseconds limit = SyncSettingsScreen::kSyncTimeLimit) {
    page_ = std::make_unique<SyncSettingsPage>(context_.context(), sync, vault_, context_.clock,
                                               CloudLoginCardHook{}, limit);
    window_.set_default_size(480, 900);
    window_.add(page_->widget());
    window_.show_all();
    testing::drainMainContext();
    return *page_;
  }
  void close() {
    // Makes a second call harmless, so TearDown can call this whether or not a test opened or
    // closed a page.
    if (!page_) return;
    // The page is disposed while its objects still exist, then its widget leaves the window, and
    // only after that is the page destroyed. The context is disposed before that last step too.
    page_->dispose();
    window_.remove();
    context_.dispose();
    page_.reset();
  }

  Gtk::Widget& root() { return page_->widget(); }
  // The texts the page shows, in order.
  std::vector<std::string> texts() {
    std::vector<std::string> shown;
    // Labels in hidden cards stay in the widget tree, so they are filtered out here. Otherwise a
    // test for the absence of a text would find what the user cannot see.
    for (Gtk::Label* label : gtk::labelsBelow(root())) {
      if (shownUpTo(*label, root())) shown.push_back(label->get_text());
    }
    return shown;
  }
  // Compares whole label texts, so part of a sentence does not count as shown.
  bool shows(const std::string& text) { return std::ranges::count(texts(), text) > 0; }
  // The shown button the page names so, or nullptr.
  Gtk::Button* button(const std::string& name) {
    // Several widgets can carry the same name. Those that are no buttons or lie in a hidden part
    // are passed over, and the first that remains is used.
    for (Gtk::Widget* widget : gtk::widgetsNamed(root(), name)) {
      auto* found = dynamic_cast<Gtk::Button*>(widget);
      if (found != nullptr && shownUpTo(*found, root())) return found;
    }
    return nullptr;
  }
  void press(const std::string& name) {
    Gtk::Button* found = button(name);
    ASSERT_NE(found, nullptr) << name;
    found->clicked();
  }

  testing::RecordingScreenContext context_;
  Gtk::Window window_;
  std::unique_ptr<SyncSettingsPage> page_;
};

TEST_F(SyncSettingsViewTest, TheTilesTheAccountAndSigningOut) {
  open(sync_);
  // Cuts off the port, because the tile names the host only: "localhost:8443" would become
  // "localhost". Without a colon the text stays whole.
  const std::string host = fake_.host().substr(0, fake_.host().find(':'));
  std::vector<std::string> shown = texts();
  const std::vector<std::string> expected = {
      "Synchronisation", "SYNC-ANBIETER", "Nur lokal",
      "Keine Synchronisation, alle Daten bleiben auf diesem Gerät.", "Pellix Cloud",
      "Synchronisation über " + host + " (Cloud-Sync).", "Dropbox",
      "Verschlüsselter Tresor in deinem Dropbox-Konto.", "Google Drive",
      "Verschlüsselter Tresor in deinem Google Drive.", "OneDrive",
      "Verschlüsselter Tresor in deinem OneDrive.",
      // The account card: no e-mail is known.
      "Verbunden", "Verbunden", "Abmelden", "STATUS", "Noch nicht synchronisiert",
      "Jetzt synchronisieren"};
  // The complete list is compared, so an additional, missing or moved label anywhere on the page
  // fails the test.
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(button("Pellix Cloud")->get_style_context()->has_class("selected"));
  EXPECT_FALSE(button("Nur lokal")->get_style_context()->has_class("selected"));

  press("Abmelden");
  // Signing out ends asynchronously. The tile text alone would prove nothing, as it is shown
  // before too; the active provider is what changes.
  waitUntil(
      [&] { return shows("Nur lokal") && sync_.activeProvider() == core::SyncProvider::local; });
  testing::drainMainContext();
  EXPECT_EQ(fake_.requestsTo("POST", "/api/auth/logout").size(), 1u);
  EXPECT_EQ(context_.snackSurface.shown.back(), "Abgemeldet.");
  EXPECT_TRUE(button("Nur lokal")->get_style_context()->has_class("selected"));
  // Local: no provider section, no sync button.
  EXPECT_FALSE(shows("Abmelden"));
  EXPECT_EQ(button("Jetzt synchronisieren"), nullptr);
}

TEST_F(SyncSettingsViewTest, TheStatusCardShowsTheLastRunOrItsFailure) {
  open(sync_);
  EXPECT_TRUE(shows("Noch nicht synchronisiert"));
  testing::runUntilComplete(vault_.syncNow());
  waitUntil([&] { return sync_.isIdle(); });
  testing::drainMainContext();
  // Builds the expected time from the clock the service uses: milliseconds become seconds, then
  // local hours and minutes. The buffer holds five characters such as "09:05" and the terminating
  // zero.
  std::time_t seconds = static_cast<std::time_t>(clock_.nowMs() / 1000);
  char clockText[6];
  std::strftime(clockText, sizeof clockText, "%H:%M", std::localtime(&seconds));
  EXPECT_TRUE(shows(std::string("Letzte Synchronisation: ") + clockText));

  fake_.script("GET", "/api/vault/meta", FakeAnswer::with(400));
  addEntry("neu");
  testing::runUntilComplete(vault_.syncNow());
  testing::drainMainContext();
  ASSERT_TRUE(sync_.errorMessage().has_value());
  // The expected text comes from the service's own message, so this checks that the page passes it
  // on and not how it is worded.
  EXPECT_TRUE(shows("Fehler: " + *sync_.errorMessage()));
}

TEST_F(SyncSettingsViewTest, ATimedOutSyncShowsTheBannerUntilItIsHidden) {
  open(sync_, 1s);
  // The answer is held for 2s on the server's clock, which stands still for now. Moving the page's
  // clock by 1s below reaches the limit given to open() while the request is still unanswered.
  fake_.script("GET", "/api/vault/meta", FakeAnswer::own(2s));
  press("Jetzt synchronisieren");
  // The request must have arrived first, so that the time limit strikes during a running sync.
  waitUntil([&] { return fake_.requestsTo("GET", "/api/vault/meta").size() == 1; });
  testing::drainMainContext();
  ASSERT_NE(button("Synchronisiere..."), nullptr);
  EXPECT_FALSE(button("Synchronisiere...")->get_sensitive());

  context_.clock.advanceBy(1s);
  testing::drainMainContext();
  // The 60s in these texts is fixed wording and does not follow the 1s limit of this test. The
  // first run has failed, so the announced retry is counted as attempt 2.
  for (const char* text : {"Zeitüberschreitung",
                           "Synchronisation hat zu lange gedauert (60s). Bitte erneut versuchen.",
                           "Der Server hat länger als 60s nicht geantwortet.",
                           "Automatischer Retry in ca. 1 s (Versuch 2)."}) {
    EXPECT_TRUE(shows(text)) << text;
  }
  for (const char* name : {"Jetzt erneut", "Später", "Verbergen"}) {
    EXPECT_NE(button(name), nullptr) << name;
  }
  // A new failure draws the banner again; the keyboard stays in it.
  button("Jetzt erneut")->grab_focus();
  page_->controller().showSyncError("Keine Internetverbindung. Bitte Netzwerk prüfen.",
                                    SyncErrorKind::network);
  testing::drainMainContext();
  EXPECT_TRUE(shows("Offline"));
  // The button that had the focus belonged to the old banner. The focus must land on a button of
  // the new one instead of leaving the banner.
  EXPECT_EQ(window_.get_focus(), button("Verbergen"));
  press("Verbergen");
  testing::drainMainContext();
  EXPECT_FALSE(shows("Zeitüberschreitung"));
  // Hiding the banner also cancels the retry it announced; otherwise a sync would start later
  // without a visible reason.
  EXPECT_FALSE(page_->controller().retryPending());

  // A failure that is not retried offers no "Jetzt erneut".
  page_->controller().showSyncError(kApplyFailedMessage, SyncErrorKind::applyFailed);
  testing::drainMainContext();
  EXPECT_TRUE(shows("Lokal nicht übernommen"));
  EXPECT_EQ(button("Jetzt erneut"), nullptr);
  EXPECT_NE(button("Später"), nullptr);
  // Releases the answer held back since the start and waits for the run to end, so that nothing is
  // under way when the page is closed.
  clock_.advanceBy(2s);
  waitUntil([&] { return sync_.isIdle() && !page_->controller().runInProgress(); });
}

TEST_F(SyncSettingsViewTest, AMigrationShowsItsNoticeWithTheShareSent) {
  testing::FakeEntryRoutes entries{fake_, clock_};
  std::vector<core::VaultEntry> many;
  for (int i = 0; i < 500; ++i) many.push_back({.title = "e" + std::to_string(i)});
  testing::runUntilComplete(vault_.changeVault([&](core::VaultData& data) {
    data.entries.insert(data.entries.end(), many.begin(), many.end());
  }));
  // The first batch goes through, the second is held.
  const std::string batches = "/api/vaults/default/batch-entries";
  // The two answers are used in the order they were scripted, one for each request.
  fake_.script("POST", batches, FakeAnswer::own());
  fake_.script("POST", batches, FakeAnswer::own(10s));
  open(sync_);
  testing::runUntilComplete(vault_.syncNow());
  // The second request shows that the first batch has been answered, so the share sent is settled
  // while the migration stands still.
  waitUntil([&] { return fake_.requestsTo("POST", batches).size() == 2; });
  testing::drainMainContext();

  EXPECT_TRUE(shows("Migration zu V2-Format läuft..."));
  std::vector<MigrationNotice*> notices;
  collectNotices(root(), notices);
  ASSERT_EQ(notices.size(), 1u);
  // 0.4 of the 500 entries is 200, the one batch that has gone through.
  EXPECT_DOUBLE_EQ(notices[0]->bar().get_fraction(), 0.4);

  clock_.advanceBy(10s);
  waitUntil([&] { return !vault_.v2MigrationRunning(); });
  testing::drainMainContext();
  EXPECT_FALSE(shows("Migration zu V2-Format läuft..."));
}

// The same page over a sync service that also reaches a fake Dropbox, whose sign-in a fake
// browser plays through.
class SyncSettingsDriveViewTest : public SyncSettingsViewTest {
 protected:
  // The opener is set before any test body runs, so a sign-in started by a test reaches the fake
  // browser.
  SyncSettingsDriveViewTest() { drives_.useLinkOpener(browser_); }

  CloudDriveSettings driveSettings() const {
    return {.relayHost = browser_.relayHost(),
            .rootCertificatesPem = certificates_->root,
            .dropbox = dropbox_.settings()};
  }

  testing::FakeDropbox dropbox_{certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_};
  testing::BrowserLinkOpener browser_{certificates_->rootLeaf.certificateAndKeyPem,
                                      certificates_->root, clock_, clock_};
  // Built last, since driveSettings() takes its values from the browser and the Dropbox above. It
  // exists beside the sync_ of the base fixture, and the drive tests pass this one to open().
  SyncService drives_{preferences_, clock_, clock_, store_, endpoint(), driveSettings()};
};

TEST_F(SyncSettingsDriveViewTest, ADropboxSignInWaitsForTheBrowserAndTrennenDisconnects) {
  open(drives_);
  // Choosing the tile only brings up the connect card; the sign-in starts with the button on that
  // card.
  press("Dropbox");
  waitUntil([&] { return shows("Mit Dropbox verbinden"); });
  EXPECT_TRUE(
      shows("Melde dich bei Dropbox an, um deinen verschlüsselten Tresor automatisch zu "
            "synchronisieren."));
  press("Bei Dropbox anmelden");
  testing::drainMainContext();
  Gtk::Button* waiting = button("Warte auf Anmeldung...");
  ASSERT_NE(waiting, nullptr);
  EXPECT_FALSE(waiting->get_sensitive());
  EXPECT_TRUE(shows(kAuthorizationHint));

  const std::string link = browser_.waitForDeepLink();
  // The link from the browser completes the sign-in. Until it is handed over, the page keeps its
  // waiting button and the hint.
  ASSERT_TRUE(testing::runUntilComplete(drives_.handleOAuthCallback(link)));
  testing::drainMainContext();
  EXPECT_TRUE(shows("Mit Dropbox verbunden"));
  EXPECT_TRUE(shows("Dein verschlüsselter Tresor wird in /Apps/Brimlode/ gespeichert."));
  EXPECT_FALSE(shows(kAuthorizationHint));
  EXPECT_NE(button("Jetzt synchronisieren"), nullptr);

  press("Trennen");
  waitUntil([&] { return drives_.activeProvider() == core::SyncProvider::local; });
  testing::drainMainContext();
  // Disconnecting must also withdraw the token at Dropbox, exactly once, and not merely switch the
  // provider on this device.
  EXPECT_EQ(dropbox_.requestsTo("POST", "/2/auth/token/revoke").size(), 1u);
  EXPECT_EQ(context_.snackSurface.shown.back(), "Dropbox getrennt.");
  EXPECT_FALSE(shows("Mit Dropbox verbunden"));
}

TEST_F(SyncSettingsDriveViewTest, WithoutABrowserTheConnectCardShowsWhy) {
  browser_.setHttpsHandler(false);
  open(drives_);
  press("Dropbox");
  waitUntil([&] { return shows("Mit Dropbox verbinden"); });
  press("Bei Dropbox anmelden");
  testing::drainMainContext();
  EXPECT_TRUE(shows("Browser konnte nicht geöffnet werden."));
  // The browser never ran, so there is no code to exchange and no request for a token may be sent.
  EXPECT_TRUE(dropbox_.requestsTo("POST", "/oauth2/token").empty());
  // Nothing waits for a page that never opened: the sign-in can be started again.
  EXPECT_EQ(button("Warte auf Anmeldung..."), nullptr);
  Gtk::Button* again = button("Bei Dropbox anmelden");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->get_sensitive());
}

}  // namespace
}  // namespace brimlode::cloud::views
