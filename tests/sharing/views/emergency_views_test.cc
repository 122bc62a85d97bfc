// The emergency pages, dialogs and the tab "Notfall" on a window of the test display, read by
// widget lookup.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/cloud_endpoint.h"
#include "core/records/exceptions.h"
#include "platform/preferences.h"
#include "sharing/views/emergency_contacts_view.h"
#include "sharing/views/emergency_dialogs.h"
#include "sharing/views/emergency_invitations_view.h"
#include "sharing/views/recovery_status_view.h"
#include "shell/views/widget_screen.h"
#include "shell/views/window_shell.h"
#include "tests/shell/view_test_support.h"
#include "tests/support/loopback_https_server.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::sharing::views {
namespace {

using brimlode::testing::drainMainContext;
using nlohmann::json;
using shell::views::testing::buttonLabelled;
using shell::views::testing::labelsBelow;

// Checks what a user would read on the emergency pages by gathering the texts of visible labels
// below a widget and comparing them whole. Dialogs and pages are pushed on the fixture's navigator
// and read back from its top route, while panels are put straight into a window of their own and
// fed with view values through render. Navigator work runs on the main context, so the tests drain
// it after a push, a pop or a click that closes something. A label counts only if all its parents
// are visible too, which is why each window is shown before its texts are read.
std::vector<std::string> shownTexts(Gtk::Widget& root) {
  std::vector<std::string> texts;
  for (Gtk::Label* label : labelsBelow(root)) {
    if (label->is_visible()) texts.push_back(label->get_text());
  }
  return texts;
}

bool shows(Gtk::Widget& root, const std::string& text) {
  // Kept in a local because both iterators of the search must come from the same vector. The
  // comparison is for equality, so part of a longer label does not count as shown.
  const std::vector<std::string> texts = shownTexts(root);
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Holds a window with a shell and one base page, on which each test opens its own dialogs or
// pages. The panel tests use only the GTK start-up and make their own window.
class EmergencyViewsTest : public ::testing::Test {
 protected:
  // Runs before the first fixture object is made, which matters because the fixture has a
  // Gtk::Window as a member and GTK must be initialised by then.
  static void SetUpTestSuite() { ASSERT_TRUE(shell::views::testing::initGtk()); }
  void SetUp() override {
    window_.set_default_size(480, 800);
    shell_.emplace(window_, routes_, clock_, nullptr);
    // The base page stays at the bottom of the stack, and its context is the one the dialog tests
    // open their dialogs from.
    base_ = push([](shell::ScreenContext&) {
      return std::make_unique<shell::views::PlainWidgetScreen>(
          "Base", [] { return Gtk::make_managed<Gtk::Box>(); });
    });
    window_.show_all();
    drainMainContext();
  }
  void TearDown() override {
    // The shell goes first, while the window, the route table and the clock it was built with
    // still exist. Without this reset the members would be destroyed in reverse order, and the
    // tasks in pages_ would go before the shell. The drain then runs what the shell's end left
    // queued.
    shell_.reset();
    drainMainContext();
  }
  // Pushes a page and gives its context.
  shell::ScreenContext* push(shell::RouteBuilder build) {
    // The wrapped builder notes the context on its way to the real builder. It writes to this
    // local by reference, so the builder has to run before push returns; the result is null if it
    // did not run.
    shell::ScreenContext* context = nullptr;
    // The task is kept until the fixture goes; no test reads a page's result from it.
    pages_.push_back(shell_->navigator().push(shell::RouteKind::page, {},
                                              [&, build](shell::ScreenContext& made) {
                                                context = &made;
                                                return build(made);
                                              }));
    drainMainContext();
    return context;
  }
  template <typename Screen>
  Screen* top() {
    // Gives null when the top route has a screen of another type. The tests use this both ways: a
    // pointer shows that the dialog is open, and null shows that it has closed.
    return dynamic_cast<Screen*>(shell_->navigator().top()->screen());
  }
  std::unique_ptr<EmergencyService> closedService() {
    // The host is the loopback interface with a port the helper picks as closed, so a request from
    // this service cannot leave the machine.
    cloud::CloudEndpoint endpoint{.host = "localhost:" +
                                          std::to_string(brimlode::testing::closedLoopbackPort())};
    return EmergencyService::create(endpoint, clock_, preferences_);
  }

  brimlode::testing::TempDir store_;
  // Built from the path of store_, which therefore has to be declared before it.
  platform::Preferences preferences_{store_.path() / "preferences.json"};
  brimlode::testing::VirtualClock clock_;
  Gtk::Window window_;
  shell::RouteTable routes_;
  // Optional so that SetUp can build it after the window has its size and TearDown can end it
  // ahead of the other members.
  std::optional<shell::views::WindowShell> shell_;
  std::vector<platform::Task<shell::Navigator::Result>> pages_;
  shell::ScreenContext* base_ = nullptr;
};

TEST_F(EmergencyViewsTest, TheWaitingTimeDialogKeepsAnythingButAWholeNumber) {
  NavigatorEmergencyContactsDialogs dialogs(*base_);
  // The question stays suspended while its dialog is open; asked->done tells whether it has been
  // answered. The 48 passed here is what the field starts with.
  auto asked = brimlode::testing::startTracked(dialogs.askWaitHours(48));
  drainMainContext();
  WaitHoursDialog* dialog = top<WaitHoursDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->field().get_text(), "48");
  EXPECT_TRUE(shows(dialog->widget(), "Wartezeit für Recovery (24-168 h)"));
  EXPECT_TRUE(shows(dialog->widget(), "Stunden (Default 48)"));
  EXPECT_FALSE(dialog->message().is_visible());

  // Text that is no number brings up the message and leaves the question unanswered.
  dialog->field().set_text("abc");
  dialog->saveButton().clicked();
  drainMainContext();
  // Comparing with the earlier pointer, not just with null, shows that the same dialog is still
  // open and was not replaced by a new one.
  ASSERT_EQ(top<WaitHoursDialog>(), dialog);
  EXPECT_TRUE(shows(dialog->widget(), "Bitte eine ganze Zahl eingeben."));
  EXPECT_FALSE(asked->done);

  // The spaces are dropped and 200 is returned, although the label names 24-168: the dialog asks
  // only for a whole number and hands one outside that range on unchanged.
  dialog->field().set_text(" 200 ");
  dialog->saveButton().clicked();
  drainMainContext();
  ASSERT_TRUE(asked->done);
  EXPECT_EQ(*asked->value, std::optional<int64_t>(200));
  EXPECT_EQ(top<WaitHoursDialog>(), nullptr);
}

TEST_F(EmergencyViewsTest, TheAddDialogWaitsSilentlyForWholeNumbersAndTheMasterPromptSaysOK) {
  NavigatorEmergencyContactsDialogs dialogs(*base_);
  // The two texts prefill the threshold and the total, in this order.
  auto asked = brimlode::testing::startTracked(dialogs.askNewContact("3", "4"));
  drainMainContext();
  AddEmergencyContactDialog* dialog = top<AddEmergencyContactDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->thresholdField().get_text(), "3");
  EXPECT_EQ(dialog->totalField().get_text(), "4");
  for (const char* text :
       {"E-Mail des Kontakts", "Schwelle M", "Wie viele müssen genehmigen?", "Gesamt N (max 5)"}) {
    EXPECT_TRUE(shows(dialog->widget(), text)) << text;
  }
  // Taken before the click so that the comparison afterwards can show that no message appeared,
  // unlike in the waiting-time dialog. The address typed next is in an entry, not in a label, and
  // does not change this list.
  const std::vector<std::string> before = shownTexts(dialog->widget());
  dialog->emailField().set_text(" bea@example.de ");
  dialog->thresholdField().set_text("x");
  dialog->nextButton().clicked();
  drainMainContext();
  ASSERT_EQ(top<AddEmergencyContactDialog>(), dialog);
  EXPECT_EQ(shownTexts(dialog->widget()), before);

  // Only the threshold is corrected. The address typed before the refused click is still there and
  // comes back without its spaces, and the total of 4 is the untouched prefilled one.
  dialog->thresholdField().set_text("2");
  dialog->nextButton().clicked();
  drainMainContext();
  ASSERT_TRUE(asked->done);
  // The value is nested: the outer optional is filled when the question has ended, the inner one
  // when it ended with an entry. Both are checked before the fields are read.
  ASSERT_TRUE(asked->value->has_value());
  EXPECT_EQ((*asked->value)->email, "bea@example.de");
  EXPECT_EQ((*asked->value)->threshold, 2);
  EXPECT_EQ((*asked->value)->total, 4);

  auto password = brimlode::testing::startTracked(dialogs.askMasterPassword());
  drainMainContext();
  shell::RouteScreen* prompt = shell_->navigator().top()->screen();
  ASSERT_EQ(prompt->typeName(), "MasterPasswordPromptDialog");
  // The prompt is known here only by its type name, so its widget is reached through the general
  // WidgetScreen. The cast to a reference throws if the screen is of another kind.
  auto& widget = dynamic_cast<shell::views::WidgetScreen*>(prompt)->widget();
  EXPECT_TRUE(shows(widget, "Master-Passwort bestätigen"));
  Gtk::Button* ok = buttonLabelled(widget, "OK");
  ASSERT_NE(ok, nullptr);
  // OK is pressed with nothing typed. The answer is then an empty password, which is different
  // from no answer: the inner optional has a value and that value is empty.
  ok->clicked();
  drainMainContext();
  ASSERT_TRUE(password->done);
  ASSERT_TRUE(password->value->has_value());
  EXPECT_TRUE((*password->value)->empty());
}

TEST_F(EmergencyViewsTest, TheContactsPanelShowsEachStateAndKontaktOnlyWithAKey) {
  int setUps = 0;
  std::vector<json> removed;
  // A managed widget belongs to the container it is added to, here the window below. The counter
  // and the list are declared before that window, so the references in the callbacks stay valid
  // for as long as the panel lives.
  auto* panel = Gtk::make_managed<EmergencyContactsPanel>(
      EmergencyContactsActions{.setUp = [&] { ++setUps; },
                               .editWaitHours = [] {},
                               .remove = [&](const json& contact) { removed.push_back(contact); },
                               .add = [] {}});
  Gtk::Window window;
  window.add(*panel);
  window.show_all();
  // Fields left out keep their defaults, so the add button is not asked for here and must stay
  // hidden.
  panel->render({.main = EmergencyContactsView::Main::error,
                 .errorText = "Bitte zuerst bei Pellix-Cloud anmelden."});
  drainMainContext();
  EXPECT_TRUE(shows(*panel, "Bitte zuerst bei Pellix-Cloud anmelden."));
  EXPECT_FALSE(panel->addButton().is_visible());

  panel->render({.main = EmergencyContactsView::Main::setup});
  EXPECT_TRUE(shows(*panel, "Notfall-Schlüssel einrichten"));
  Gtk::Button* setUp = buttonLabelled(*panel, "Einrichten");
  ASSERT_NE(setUp, nullptr);
  // The click signal calls its handlers before it returns, so the count can be checked without a
  // drain.
  setUp->clicked();
  EXPECT_EQ(setUps, 1);

  EmergencyContactsView content{.main = EmergencyContactsView::Main::content,
                                .waitLine = "72 Stunden (24-168)",
                                .heading = "Meine Notfall-Kontakte (1/5)",
                                .addButton = true};
  // The JSON holds only the id, so the address and the status line on the card must come from the
  // two text fields beside it. The JSON is what the remove action gets back.
  content.cards = {{.contact = {{"id", "c1"}},
                    .email = "bea@example.de",
                    .line = "Status: pending - Threshold 2/3"}};
  panel->render(content);
  drainMainContext();
  for (const char* text : {"Wartezeit", "72 Stunden (24-168)", "Meine Notfall-Kontakte (1/5)",
                           "bea@example.de", "Status: pending - Threshold 2/3"}) {
    EXPECT_TRUE(shows(*panel, text)) << text;
  }
  EXPECT_TRUE(panel->addButton().is_visible());
  Gtk::Button* remove = nullptr;
  // The remove button is found by its place and not by a label: from the address label up to its
  // parent, up again to the card's row, and there the last child. A change in the nesting or order
  // of the card needs a change here too.
  for (Gtk::Label* label : labelsBelow(*panel)) {
    if (label->get_text() != "bea@example.de") continue;
    auto* row = dynamic_cast<Gtk::Box*>(label->get_parent()->get_parent());
    remove = dynamic_cast<Gtk::Button*>(row->get_children().back());
  }
  // Still null if no label had the address or if the row's last child is not a button.
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(remove->get_tooltip_text(), "Kontakt entfernen");
  remove->clicked();
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0]["id"], "c1");
}

TEST_F(EmergencyViewsTest, TheInvitationsPanelShowsTheListTheErrorAndRetriesOffline) {
  int retries = 0;
  auto* panel = Gtk::make_managed<EmergencyInvitationsPanel>([&] { ++retries; });
  Gtk::Window window;
  window.add(*panel);
  window.show_all();
  // Neither owners nor an error: the panel shows its notice for an empty list.
  panel->render({.loading = false});
  EXPECT_TRUE(shows(*panel, "Keine offenen Einladungen."));
  panel->render({.loading = false, .owners = {"carla@example.de", "?"}});
  EXPECT_TRUE(shows(*panel, "carla@example.de"));
  EXPECT_TRUE(shows(*panel, "?"));
  // An error that is not marked as offline shows its own text and offers no retry.
  panel->render({.loading = false, .error = "Nope"});
  EXPECT_TRUE(shows(*panel, "Nope"));
  EXPECT_EQ(buttonLabelled(*panel, "Erneut versuchen"), nullptr);

  // Only the flag is set here, without an error text, so both the heading and the retry button
  // come from it.
  panel->render({.loading = false, .offline = true});
  drainMainContext();
  EXPECT_TRUE(shows(*panel, "Netzwerkfehler"));
  Gtk::Button* retry = buttonLabelled(*panel, "Erneut versuchen");
  ASSERT_NE(retry, nullptr);
  retry->clicked();
  EXPECT_EQ(retries, 1);
}

// Invitations that cannot be reached, counted.
struct UnreachableInvitations final : EmergencyInvitationsSource {
  // The page takes ownership of this source and destroys it, so the count and the flag live in the
  // test and are held by reference; they can still be read after the page is gone.
  explicit UnreachableInvitations(int& loads, bool& closed) : loads(loads), closed(closed) {}
  platform::Task<std::vector<json>> loadInvitations() override {
    // Counted before the throw, so failed loads are included.
    ++loads;
    throw core::EmergencyNetworkException("Keine Verbindung zum Server. Bitte Internet prüfen.");
    // Not reached, but its co_return makes this function a coroutine. The exception is then raised
    // inside the coroutine and handled by its task, not thrown out of a plain call.
    co_return std::vector<json>{};
  }
  void close() override { closed = true; }
  int& loads;
  bool& closed;
};

TEST_F(EmergencyViewsTest, TheInvitationsPageLoadsWhenShownAgainOnRetryAndClosesWhenItGoes) {
  int loads = 0;
  bool closed = false;
  EmergencyInvitationsPage* page = nullptr;
  // The raw pointer is noted before the navigator takes the page over; it is valid until the pop
  // below.
  push([&](shell::ScreenContext& context) {
    auto made = std::make_unique<EmergencyInvitationsPage>(
        context, std::make_unique<UnreachableInvitations>(loads, closed));
    page = made.get();
    return made;
  });
  ASSERT_NE(page, nullptr);
  // No button has been pressed yet: showing the page was enough to start the first load.
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(shows(page->widget(), "Keine Verbindung zum Server. Bitte Internet prüfen."));
  Gtk::Button* retry = buttonLabelled(page->widget(), "Erneut versuchen");
  ASSERT_NE(retry, nullptr);
  retry->clicked();
  drainMainContext();
  EXPECT_EQ(loads, 2);
  // The second failure leaves the page offline, so it can be tried again.
  EXPECT_TRUE(page->controller().offline());

  // From here on the page may be destroyed, so only the test's own flag is read.
  shell_->navigator().pop();
  drainMainContext();
  EXPECT_TRUE(closed);
}

TEST_F(EmergencyViewsTest, RecoveryStartWithoutATokenShowsTheNoticeAndStaysInTheIntro) {
  RecoveryStatusView* view = nullptr;
  push([&](shell::ScreenContext& context) {
    // This test signs nobody in and stores no token before the start button is pressed.
    auto made = std::make_unique<RecoveryStatusView>(context, clock_, closedService());
    view = made.get();
    return made;
  });
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(shows(view->widget(), "Notfall-Wiederherstellung"));
  Gtk::Button* start = buttonLabelled(view->widget(), "Recovery starten");
  ASSERT_NE(start, nullptr);
  start->clicked();
  drainMainContext();
  EXPECT_TRUE(shows(view->widget(), RecoveryStatusScreen::kSecondDeviceNotice));
  // The notice comes in addition to the intro: the start button is still there and the status has
  // not moved on.
  EXPECT_NE(buttonLabelled(view->widget(), "Recovery starten"), nullptr);
  EXPECT_EQ(view->controller().status(), "intro");
}

TEST_F(EmergencyViewsTest, TheRecoveryPanelShowsThePendingAndTheEndCards) {
  auto* panel = Gtk::make_managed<RecoveryStatusPanel>([] {});
  Gtk::Window window;
  window.add(*panel);
  window.show_all();
  // One panel is rendered again for each status, so each check also shows that the new card takes
  // the place of the old one's content.
  panel->render({.status = "pending", .waitHours = 48, .expiresAt = "2027-01-05T00:00:00Z"});
  EXPECT_TRUE(shows(*panel, "Recovery-Anfrage läuft"));
  EXPECT_TRUE(shows(*panel, "Wartezeit: 48 Stunden"));
  const std::vector<std::string> texts = shownTexts(*panel);
  // Only the beginning of the line is compared, so the test does not depend on how the date is
  // written out.
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                          [](const std::string& text) { return text.starts_with("Läuft ab: "); }));
  EXPECT_EQ(buttonLabelled(*panel, "Recovery starten"), nullptr);
  // Without waiting hours the line keeps its wording and has a question mark for the number.
  panel->render({.status = "pending"});
  EXPECT_TRUE(shows(*panel, "Wartezeit: ? Stunden"));
  panel->render({.status = "approved"});
  EXPECT_TRUE(shows(*panel, "Threshold erreicht!"));
  panel->render({.status = "expired"});
  EXPECT_TRUE(shows(*panel, "Anfrage abgelaufen. Neu starten möglich."));
  panel->render({.status = "cancelled"});
  EXPECT_TRUE(shows(*panel, "Anfrage abgebrochen."));
}

}  // namespace
}  // namespace brimlode::sharing::views
