// The cloud account's views by widget lookup, over a real sync service and vault service against
// the fake cloud, on the virtual clock.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cloud/views/change_email_dialog.h"
#include "cloud/views/cloud_account_pages.h"
#include "cloud/views/cloud_login_card_view.h"
#include "cloud/views/cloud_vault_reset_view.h"
#include "cloud/views/delete_account_dialog.h"
#include "core/biometric/biometric_service.h"
#include "core/unlock/unlock_lockout.h"
#include "platform/fake_local_authentication.h"
#include "shell/theme_settings.h"
#include "shell/unlock_session.h"
#include "tests/cloud/sync_service_fixture.h"
#include "tests/fakes/fake_app_lifecycle.h"
#include "tests/fakes/fixed_crash_reporting.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/shell/view_test_support.h"

namespace brimlode::cloud::views {
namespace {

using namespace std::chrono_literals;
using testing::FakeAnswer;

// Labels that are not visible are left out, so a hidden message cannot satisfy a text check.
std::vector<std::string> textsBelow(Gtk::Widget& root) {
  std::vector<std::string> texts;
  for (Gtk::Label* label : shell::views::testing::labelsBelow(root)) {
    if (label->is_visible()) texts.push_back(label->get_text());
  }
  return texts;
}

// Compares whole strings: a label that merely contains the text does not count.
bool contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Signed in as u1 ("alt@x.de", password "pw") with a real vault; the screens are pages of a
// recorded navigator whose bar records.
class CloudAccountViewsTest : public SyncServiceRunsTest {
 protected:
  // GTK has to be initialised before a test builds its first widget, so a failure here stops the
  // suite.
  static void SetUpTestSuite() {
    SyncServiceRunsTest::SetUpTestSuite();
    ASSERT_TRUE(shell::views::testing::initGtk());
  }
  void SetUp() override {
    SyncServiceRunsTest::SetUp();
    // Added after the base set-up for each test; the passwords the tests type are right or wrong
    // against this "pw".
    fake_.addAccount("alt@x.de", "pw", "u1");
  }
  // The open dialogs hold callbacks into this fixture and its sync service. They are popped down
  // to the first page, and the leftover main loop work is run, while those services still exist;
  // only then does the base tear them down.
  void TearDown() override {
    while (page_.navigator.depth() > 1) page_.navigator.pop();
    testing::drainMainContext();
    SyncServiceRunsTest::TearDown();
  }

  template <class Dialog>
  Dialog& topDialog() {
    auto* dialog = dynamic_cast<Dialog*>(page_.navigator.top()->screen());
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }
  ChangeEmailDialog& openChangeEmail(std::optional<std::string> current = "Alt@X.de") {
    showChangeEmailDialog(page_.context(), std::move(current),
                          [this](platform::SecretBytes password, std::string email) {
                            return sync_.changeEmail(std::move(password), std::move(email));
                          });
    return topDialog<ChangeEmailDialog>();
  }
  DeleteAccountDialog& openDeleteAccount() {
    showDeleteAccountDialog(page_.context(), "alt@x.de", [this](platform::SecretBytes password) {
      return sync_.deleteAccount(std::move(password));
    });
    return topDialog<DeleteAccountDialog>();
  }
  // Lets the virtual clock pass the client's retry waits (short timers) and, for a request that
  // reached the fake and hangs there, its time limit, until `done`.
  void runThroughWaits(const std::function<bool()>& done) {
    // Only requests beyond this count are taken as new, so calls made earlier in the test do not
    // trigger a jump of the clock.
    size_t seen = fake_.requests().size();
    // The bound turns an endless retry into a test failure instead of a hang.
    for (int step = 0; step < 20; ++step) {
      // A step ends for one of three reasons: the work is done, a new request reached the fake, or
      // the next timer is at most 5 s away. A 30 s limit is therefore not skipped while its
      // request is still on the way; once the request is counted, the clock may jump the whole 30
      // s.
      waitUntil([&] {
        std::optional<std::chrono::microseconds> next = clock_.timeToNextTimer();
        return done() || fake_.requests().size() > seen || (next && *next <= 5s);
      });
      if (done()) return;
      // Taken again before the jump, so the request just handled cannot end the next step's wait
      // as well.
      seen = fake_.requests().size();
      // Rounded up because cutting off would stop just short of the timer: one due in 1500.4 ms
      // needs an advance of 1501 ms, as 1500 ms would not fire it.
      clock_.advanceBy(std::chrono::ceil<std::chrono::milliseconds>(*clock_.timeToNextTimer()));
    }
    ADD_FAILURE() << "still not done";
  }
  std::vector<std::string> shownBars() const { return page_.snackSurface.shown; }
  size_t requests(const char* method, const char* path) const {
    return fake_.requestsTo(method, path).size();
  }

  // The depths asserted in the tests count from this navigator: 3 with a dialog open, 2 once the
  // dialog has closed, 1 after an account deletion has removed the page as well.
  testing::RecordingScreenContext page_;
};

TEST_F(CloudAccountViewsTest, TheChangeDialogChecksItsFieldsBeforeAnyRequest) {
  ChangeEmailDialog& dialog = openChangeEmail();
  EXPECT_TRUE(contains(textsBelow(dialog.widget()), "Aktuell: Alt@X.de"));
  EXPECT_EQ(dialog.frame().passwordField().entry().get_name(), "change-email-password");
  EXPECT_EQ(dialog.frame().textField().get_name(), "change-email-new-email");
  struct Case {
    const char* password;
    const char* email;
    const char* passwordError;  // "" none
    const char* emailError;
  };
  for (const Case& c : std::vector<Case>{
           {"", "", "Pflichtfeld", "Pflichtfeld"},
           {"pw", "abc", "", "Ungültige E-Mail-Adresse"},
           {"pw", " alt@X.DE ", "", "Entspricht der aktuellen E-Mail-Adresse"},
       }) {
    dialog.frame().passwordField().entry().set_text(c.password);
    dialog.frame().textField().set_text(c.email);
    dialog.frame().actionButton().clicked();
    // A hidden error label may still hold an old text, so its text counts only while it is
    // visible.
    EXPECT_EQ(dialog.frame().passwordError().get_visible()
                  ? dialog.frame().passwordError().get_text()
                  : "",
              c.passwordError)
        << c.email;
    EXPECT_EQ(dialog.frame().textError().get_visible() ? dialog.frame().textError().get_text() : "",
              c.emailError)
        << c.email;
  }
  EXPECT_EQ(requests("PUT", "/api/auth/email"), 0u);
}

TEST_F(CloudAccountViewsTest, ASuccessfulChangeSendsTheTrimmedAddressAndClosesTheDialog) {
  ChangeEmailDialog& dialog = openChangeEmail();
  dialog.frame().passwordField().entry().set_text("pw");
  dialog.frame().textField().set_text(" new@x.de ");
  dialog.frame().actionButton().clicked();
  // Checked before the main loop turns: the press itself has to set the busy state and disable the
  // button, or a second press could start the change twice.
  EXPECT_TRUE(dialog.frame().busy());
  EXPECT_FALSE(dialog.frame().actionButton().get_sensitive());
  // The bar is the sign that the request has ended; depth and request body are read only after it.
  waitUntil([&] { return !shownBars().empty(); });
  EXPECT_EQ(page_.navigator.depth(), 2u);
  EXPECT_EQ(fake_.requestsTo("PUT", "/api/auth/email").at(0).body,
            R"({"currentPassword":"pw","newEmail":"new@x.de"})");
  EXPECT_EQ(shownBars(), std::vector<std::string>{
                             "E-Mail-Adresse geändert. Alle anderen Sitzungen wurden abgemeldet."});
  EXPECT_EQ(page_.snacks.current()->type, core::SnackType::success);
  // The client has to take over the new address itself, without a fresh sign-in.
  EXPECT_EQ(sync_.cloudApiClient().email(), "new@x.de");
}

TEST_F(CloudAccountViewsTest, AFailedChangeKeepsTheDialogOpenWithTheTableText) {
  // A wrong password, an unreachable server, a server that never answers.
  ChangeEmailDialog& dialog = openChangeEmail();
  // Makes one full try and waits for one bar more than before, so the bar of an earlier try is not
  // mistaken for the new one. The password is typed anew each time because a failure empties that
  // field, while the address stays for the next try.
  auto attempt = [&](const char* password) {
    dialog.frame().passwordField().entry().set_text(password);
    dialog.frame().textField().set_text("new@x.de");
    size_t bars = shownBars().size();
    dialog.frame().actionButton().clicked();
    waitUntil([&] { return shownBars().size() > bars; });
    EXPECT_FALSE(dialog.frame().busy());
    EXPECT_TRUE(dialog.frame().passwordField().empty());
    EXPECT_EQ(dialog.frame().textField().get_text(), "new@x.de");
    EXPECT_EQ(page_.navigator.depth(), 3u);
    return shownBars().back();
  };
  EXPECT_EQ(attempt("falsch"), "Aktuelles Passwort ist falsch.");
  EXPECT_EQ(page_.snacks.current()->type, core::SnackType::error);

  // No answer comes at all, so only the client's own time limit can end this request. That needs
  // the virtual clock to move, hence runThroughWaits further down instead of the helper above.
  fake_.script("PUT", "/api/auth/email", FakeAnswer::hang());
  dialog.frame().passwordField().entry().set_text("pw");
  dialog.frame().textField().set_text("new@x.de");
  // Virtual milliseconds: the 30 s checked below pass on the clock without the test waiting that
  // long.
  const int64_t started = clock_.nowMs();
  dialog.frame().actionButton().clicked();
  // Escape while the change runs leaves the dialog open.
  EXPECT_FALSE(page_.navigator.maybePop());
  EXPECT_EQ(page_.navigator.depth(), 3u);
  runThroughWaits([&] { return !dialog.frame().busy(); });
  EXPECT_GE(clock_.nowMs() - started, 30'000);
  EXPECT_EQ(shownBars().back(), "Zeitüberschreitung. Bitte später erneut versuchen.");
}

TEST_F(CloudAccountViewsTest, AnUnreachableServerGivesTheNetworkText) {
  // This test has its own folder, preferences and store, so its session is separate from the
  // fixture's signed-in one.
  testing::TempDir folder;
  platform::Preferences preferences{folder.path() / "offline.json"};
  platform::MemorySecureStorage store;
  // Has to be stored before loadSession, which finds the session through it.
  testing::writeText(store, kCloudTokenKey, "a1");
  // Nothing listens on the port, so connections fail instead of hanging, and the dialog meets a
  // network error rather than a timeout.
  SyncService offline{preferences, clock_, clock_, store,
                      endpointOn("localhost:" + std::to_string(testing::closedLoopbackPort()))};
  // The probe's retries pass; the session stays for offline use.
  auto loaded = testing::startTracked(offline.cloudApiClient().loadSession());
  // The load was only started, not waited for, because its retries sleep on the virtual clock and
  // this loop is what moves it.
  runThroughWaits([&] { return loaded->done; });
  // Without a session the change could fail for another reason, and the text below would prove
  // nothing about the network.
  ASSERT_TRUE(offline.cloudApiClient().isConnected());
  // The callback goes to the local service instead of the fixture's, which is why openChangeEmail
  // is not used here.
  showChangeEmailDialog(page_.context(), std::nullopt,
                        [&offline](platform::SecretBytes password, std::string email) {
                          return offline.changeEmail(std::move(password), std::move(email));
                        });
  auto& dialog = topDialog<ChangeEmailDialog>();
  dialog.frame().passwordField().entry().set_text("pw");
  dialog.frame().textField().set_text("new@x.de");
  dialog.frame().actionButton().clicked();
  // The change must be over before the test returns: the local service goes out of scope before
  // TearDown closes the dialog.
  runThroughWaits([&] { return !dialog.frame().busy(); });
  // Compares the whole list, so the retries may not add bars of their own.
  EXPECT_EQ(shownBars(),
            std::vector<std::string>{
                "Netzwerkfehler. Bitte Internetverbindung prüfen und erneut versuchen."});
}

TEST_F(CloudAccountViewsTest, TheDeletionWantsTheExactWordAndThenLeavesOnlyTheFirstPage) {
  // Taken before the deletion and compared at the end: removing the cloud account must leave the
  // local vault file unchanged.
  const std::string before = fileText();
  DeleteAccountDialog& dialog = openDeleteAccount();
  const std::vector<std::string> texts = textsBelow(dialog.widget());
  EXPECT_TRUE(contains(texts, "Zur Bestätigung \"LÖSCHEN\" eingeben:"));
  EXPECT_TRUE(contains(texts, deleteAccountWarning("alt@x.de")));
  EXPECT_NE(deleteAccountWarning("alt@x.de").find("Konto (alt@x.de) sofort"), std::string::npos);
  EXPECT_NE(deleteAccountWarning(std::nullopt).find("Konto sofort"), std::string::npos);
  dialog.frame().passwordField().entry().set_text("pw");
  // One word is wrong in case, the other has a blank at the end. Unlike the e-mail field, this one
  // is not trimmed, so both are refused.
  for (const char* word : {"löschen", "LÖSCHEN "}) {
    dialog.frame().textField().set_text(word);
    dialog.frame().actionButton().clicked();
    EXPECT_TRUE(dialog.frame().textError().get_visible());
    EXPECT_EQ(dialog.frame().textError().get_text(), "Bitte exakt \"LÖSCHEN\" eingeben");
  }
  EXPECT_EQ(requests("DELETE", "/api/auth/account"), 0u);

  // Two pages above the first, then the dialog.
  platform::Task<shell::Navigator::Result> extra =
      page_.navigator.push(shell::RouteKind::page, {}, [](shell::ScreenContext&) {
        return std::make_unique<testing::RecordingScreenContext::Screen>();
      });
  (void)extra;
  page_.navigator.pop();  // the dialog, now under the new page
  page_.navigator.pop();
  DeleteAccountDialog& again = openDeleteAccount();
  // With one page between the first page and the dialog, the depth tells the outcomes apart:
  // merely closing the dialog would leave 2, while the deletion has to go down to 1.
  ASSERT_EQ(page_.navigator.depth(), 3u);
  again.frame().passwordField().entry().set_text("pw");
  again.frame().textField().set_text("LÖSCHEN");
  again.frame().actionButton().clicked();
  waitUntil([&] { return !shownBars().empty(); });
  EXPECT_EQ(page_.navigator.depth(), 1u);
  EXPECT_EQ(shownBars(), std::vector<std::string>{
                             "Konto gelöscht. Der lokale Tresor auf diesem Gerät bleibt erhalten, "
                             "ist aber nicht mehr mit der Cloud verbunden."});
  // The deletion also switches the active provider back to local, so the device does not keep
  // syncing to an account that is gone.
  EXPECT_EQ(sync_.activeProvider(), core::SyncProvider::local);
  EXPECT_FALSE(fake_.hasAccount("alt@x.de"));
  EXPECT_EQ(fileText(), before);
}

TEST_F(CloudAccountViewsTest, TheVaultDeletionRequest) {
  // The view gets only a clock and an endpoint, so the request works without a sync service or a
  // sign-in.
  CloudVaultResetView view(clock_, endpoint());
  const std::vector<std::string> texts = textsBelow(view.widget());
  for (const char* text :
       {"ACHTUNG: Diese Aktion löscht deinen gesamten Cloud-Tresor unwiderruflich. 7 Tage "
        "Grace-Period. Nur verwenden, wenn du KEIN Recovery-Code und KEIN Master-Passwort mehr "
        "hast.",
        "Ablauf",
        "1. Du gibst hier deine E-Mail ein.\n2. Wir senden dir einen Bestätigungs-Link (15 Min "
        "gültig).\n3. Nach Klick beginnt eine 7-Tage-Frist.\n4. Loggst du dich innerhalb der Frist "
        "ein, wird der Vorgang abgebrochen.\n5. Nach 7 Tagen ohne Login wird dein Tresor "
        "endgültig gelöscht.",
        "E-Mail-Adresse"}) {
    EXPECT_TRUE(contains(texts, text)) << text;
  }
  EXPECT_EQ(view.submitButton().get_accessible()->get_name(), "Lösch-E-Mail anfordern");
  view.emailField().set_text("foo");
  view.submitButton().clicked();
  EXPECT_TRUE(view.errorText().get_visible());
  EXPECT_EQ(view.errorText().get_text(), "Bitte gültige E-Mail-Adresse eingeben.");
  EXPECT_EQ(requests("POST", "/api/auth/reset/request"), 0u);

  view.emailField().set_text(" a@b.de ");
  view.submitButton().clicked();
  // Read right after the press: the button is locked while the request runs, and the error of the
  // refused "foo" is already gone.
  EXPECT_FALSE(view.submitButton().get_sensitive());
  EXPECT_FALSE(view.errorText().get_visible());
  waitUntil([&] { return !view.controller().busy(); });
  EXPECT_TRUE(view.successBox().get_visible());
  // The address appears trimmed, and the sentence is conditional: it does not reveal whether an
  // account exists.
  EXPECT_NE(view.successText().get_text().find("Wenn für a@b.de ein Konto existiert"),
            std::string::npos);
  EXPECT_TRUE(view.submitButton().get_sensitive());
}

TEST_F(CloudAccountViewsTest, AVaultDeletionViewClosedDuringTheRequestShowsNothing) {
  fake_.script("POST", "/api/auth/reset/request", FakeAnswer::own(2s));
  auto view = std::make_unique<CloudVaultResetView>(clock_, endpoint());
  view->emailField().set_text("a@b.de");
  view->submitButton().clicked();
  // The view may be closed only once the request has reached the fake; closed earlier, the test
  // would not cover an answer that arrives late.
  waitUntil([&] { return requests("POST", "/api/auth/reset/request") == 1; });
  // Disposed first and then destroyed, while the request is still open.
  view->dispose();
  view.reset();
  // The first step brings the clock to the 2 s given to the scripted answer, the second well
  // beyond it. Both times the loop runs with the view gone, so a callback still pointing at it
  // would show here.
  clock_.advanceBy(2s);
  testing::drainMainContext();
  clock_.advanceBy(30s);
  testing::drainMainContext();
  // There is nothing left to inspect: the test passes when it gets this far without a crash.
  SUCCEED();
}

TEST_F(CloudAccountViewsTest, TheLoginCardShowsItsModesErrorsAndTheGeneratedPassword) {
  CloudLoginCardView card(page_.context(), sync_, [] {});
  EXPECT_EQ(card.heading().get_text(), "Anmelden");
  EXPECT_EQ(card.modeSwitch().get_label(), "Neu registrieren");
  EXPECT_FALSE(card.generateButton().get_visible());
  EXPECT_EQ(card.passwordField().toggle()->get_tooltip_text(), "Passwort anzeigen");
  EXPECT_FALSE(card.passwordField().entry().get_visibility());
  // Blanks alone count as an empty address and lead to the same message as missing input.
  card.emailField().set_text("   ");
  card.submitButton().clicked();
  testing::drainMainContext();
  EXPECT_TRUE(card.errorBox().get_visible());
  EXPECT_EQ(card.errorText().get_text(), "Bitte E-Mail und Passwort eingeben.");

  // Switching the mode must also take away the error of the sign-in try, which would make no sense
  // in the new form.
  card.modeSwitch().clicked();
  EXPECT_EQ(card.heading().get_text(), "Konto erstellen");
  EXPECT_FALSE(card.errorBox().get_visible());
  EXPECT_EQ(card.submitButton().get_accessible()->get_name(), "Registrieren");
  ASSERT_TRUE(card.generateButton().get_visible());
  card.generateButton().clicked();
  const std::string password(card.passwordField().text().textView());
  EXPECT_EQ(password.size(), 20u);
  // Each character class must occur at least once among the 20 characters. The unary plus turns
  // the lambdas into plain function pointers, because a braced list needs one common type.
  for (auto inClass :
       {+[](char c) { return std::isupper(c) != 0; }, +[](char c) { return std::islower(c) != 0; },
        +[](char c) { return std::isdigit(c) != 0; },
        +[](char c) { return std::ispunct(c) != 0; }}) {
    EXPECT_TRUE(std::any_of(password.begin(), password.end(), inClass)) << password;
  }
  // A generated password is shown in clear so that the user can note it, and the toggle
  // accordingly offers to hide it.
  EXPECT_TRUE(card.passwordField().entry().get_visibility());
  EXPECT_EQ(card.passwordField().toggle()->get_tooltip_text(), "Passwort verbergen");
}

// The settings page's controller with the account rows, over the root's services.
class CloudAccountRowsTest : public CloudAccountViewsTest {
 protected:
  // Builds a fresh settings screen on each call, so the result reflects the sign-in state of that
  // moment. Shown rows come out as "title (subtitle)" joined by " | ", and the result is empty
  // when neither is shown.
  std::string rowsShown() {
    shell::SettingsScreen page(
        rowsPage_.context(),
        shell::SettingsScreenOptions{.registrations = {&addCloudAccountSettingsRows}},
        shell::SettingsScreen::ViewHooks{});
    std::string line;
    for (auto place :
         {shell::SettingsRowPlace::changeEmail, shell::SettingsRowPlace::deleteAccount}) {
      const shell::SettingsRow* row = page.rows().at(place);
      // A row that was not registered and one that is registered but hidden are treated alike.
      if (row == nullptr || !row->isShown()) continue;
      line +=
          (line.empty() ? "" : " | ") + row->title + " (" + row->subtitleText().value_or("") + ")";
    }
    return line;
  }

  // The order counts: these services take members of the base fixture or ones declared above them,
  // the bundle refers to them all, and the page context at the end points to the bundle.
  platform::FakeLocalAuthentication authentication_;
  core::BiometricService biometric_{authentication_, store_, clock_};
  core::UnlockLockout lockout_{store_, clock_, clock_};
  testing::FakeAppLifecycle lifecycle_;
  shell::ThemeSettings theme_{preferences_};
  shell::UnlockSession unlockSession_{vault_};
  testing::FixedCrashReporting crashReporting_;
  shell::AppServices services_{vault_,   biometric_,     sync_,           theme_,
                               lockout_, unlockSession_, clipboard_,      preferences_,
                               clock_,   clock_,         crashReporting_, lifecycle_};
  testing::RecordingScreenContext rowsPage_{&services_};
};

TEST_F(CloudAccountRowsTest, TheRowsFollowTheSignedInOwnCloud) {
  // No address is stored at this point, so the first row falls back to "angemeldet".
  EXPECT_EQ(rowsShown(),
            "Konto-E-Mail ändern (Pellix Cloud: angemeldet) | Konto löschen (Pellix "
            "Cloud-Konto und Cloud-Daten unwiderruflich löschen)");
  // Writing to the store is not enough; the session has to be loaded again before the client, and
  // with it the row, knows the address.
  testing::writeText(store_, kCloudEmailKey, "anna@x.de");
  testing::runUntilComplete(sync_.cloudApiClient().loadSession());
  EXPECT_NE(rowsShown().find("(Pellix Cloud: anna@x.de)"), std::string::npos);

  testing::runUntilComplete(sync_.cloudApiClient().logout());
  EXPECT_EQ(rowsShown(), "");
  // The rows must also stay away with the local provider, not only after a sign-out from the
  // cloud.
  testing::runUntilComplete(sync_.switchProvider(core::SyncProvider::local));
  EXPECT_EQ(rowsShown(), "");
}

}  // namespace
}  // namespace brimlode::cloud::views
