/*
 * Takes the update dialog through one whole visit: offer, download, install, failed install and
 * cancel. The fixture builds an UpdateService whose hooks lead to a fake server, a temporary
 * folder and two recorders, started_ and exits_, so process starts and exits can be counted
 * without happening. The server and the service run on the same clock_, and the test moves it
 * forward to let the delayed answer and the pending install go on. Helpers reach the dialog
 * through the shell's navigator, so they work only while it is the top screen.
 */
#include "bridge/views/update_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cloud/cloud_endpoint.h"
#include "platform/sha256.h"
#include "tests/fakes/update_server.h"
#include "tests/shell/services_window_fixture.h"
#include "tests/support/test_certificates.h"

namespace brimlode::bridge::views {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using brimlode::testing::drainMainContext;
using shell::views::testing::buttonLabelled;
using shell::views::testing::labelsBelow;

// The dialog on the test display over a page, downloading from the fake of the maker's server.
class UpdateDialogViewTest : public brimlode::testing::ServicesWindowTest {
 protected:
  static void SetUpTestSuite() {
    certificates_ =
        new brimlode::testing::TestCertificates(brimlode::testing::TestCertificates::make());
  }
  static void TearDownTestSuite() {
    delete certificates_;
    certificates_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(ready) << "no X display";
    // The factory receives the page's context and keeps its address, because showUpdateDialog
    // needs it later to open the dialog over this page.
    showPage<shell::views::PlainWidgetScreen>(480, 720, [this](shell::ScreenContext& context) {
      page_ = &context;
      return std::make_unique<shell::views::PlainWidgetScreen>(
          "Page", [] { return Gtk::make_managed<Gtk::Label>("Tresor"); });
    });
  }
  void TearDown() override {
    // The folder goes after the base fixture is torn down, together with whatever the downloads
    // left in it.
    ServicesWindowTest::TearDown();
    fs::remove_all(temporary_);
  }

  UpdateDialog* dialog() {
    // Gives null when the top screen is of another type. The helpers below dereference the result,
    // so call them only while the dialog is on top.
    return dynamic_cast<UpdateDialog*>(shell_->navigator().top()->screen());
  }
  bool showsText(const std::string& text) {
    for (Gtk::Label* label : labelsBelow(dialog()->widget())) {
      if (label->get_text() == text && label->is_visible()) return true;
    }
    return false;
  }
  bool buttonShown(const std::string& label) {
    Gtk::Button* button = buttonLabelled(dialog()->widget(), label);
    // A missing button and a hidden one both count as not shown, and so does a visible button
    // inside a hidden parent.
    return button != nullptr && button->is_visible() && button->get_parent()->is_visible();
  }
  void click(const std::string& label) {
    buttonLabelled(dialog()->widget(), label)->clicked();
    // Runs what the click queued before the caller looks at the dialog. Work that waits for the
    // server or the clock needs iterateMainContextWhile as well.
    drainMainContext();
  }

  inline static brimlode::testing::TestCertificates* certificates_ = nullptr;
  shell::ScreenContext* page_ = nullptr;
  // Reads certificates_ while the fixture is being constructed, which works because SetUpTestSuite
  // runs before the first fixture object exists.
  brimlode::testing::FakeUpdateServer server_{certificates_->rootLeaf.certificateAndKeyPem, clock_,
                                              clock_};
  fs::path temporary_ = [] {
    char* made = g_dir_make_tmp("update-view-XXXXXX", nullptr);
    // The path takes its own copy of the name, so the string from GLib can be freed right after.
    fs::path path = made;
    g_free(made);
    return path;
  }();
  std::vector<std::string> started_;
  int exits_ = 0;
  UpdateService service_{
      {.apiBase = server_.apiBase(),
       .createClient =
           [this] {
             const std::string base = server_.apiBase();
             cloud::CloudEndpoint endpoint{.host = base.substr(8, base.find('/', 8) - 8)};
             endpoint.trust.rootCertificatePem = certificates_->root;
             return endpoint.createClient(clock_);
           },
       .currentAppVersion = [] { return std::string("1.9.3"); },
       .temporaryDirectory = [this] { return temporary_.string(); },
       .startProcess = [this](const std::string& path) { started_.push_back(path); },
       .finishBeforeExit = nullptr,
       .exitApplication = [this](int) { ++exits_; }},
      clock_};
};

TEST_F(UpdateDialogViewTest, OffersDownloadsWithoutDismissalAndKeepsAFailedInstallRetryable) {
  // The delay holds the answer back so the running download can be observed, and the body is the
  // same text the sha256 in info is taken over.
  server_.installer = {.body = "installer", .delay = 5s};
  UpdateInfo info{.available = true,
                  .currentVersion = "1.9.3",
                  .latestVersion = "1.10.0",
                  .downloadUrl = server_.url("/dl/setup.run"),
                  .sha256 = platform::sha256Hex("installer"),
                  .releaseNotes = "Kleinere Korrekturen."};
  auto shown = brimlode::testing::startTracked(showUpdateDialog(*page_, info, service_));
  drainMainContext();
  ASSERT_NE(dialog(), nullptr);
  for (const char* text : {"Update verfügbar", "Version 1.10.0 ist verfügbar.",
                           "Aktuelle Version: 1.9.3", "Kleinere Korrekturen."}) {
    EXPECT_TRUE(showsText(text)) << text;
  }
  EXPECT_TRUE(buttonShown("Später"));
  EXPECT_TRUE(buttonShown("Herunterladen"));
  EXPECT_FALSE(buttonShown("Jetzt installieren (App wird beendet)"));

  click("Herunterladen");
  // The first logged request proves that the download has really begun, so the checks below see
  // the running state.
  brimlode::testing::iterateMainContextWhile([&] { return server_.requests().empty(); });
  EXPECT_TRUE(dialog()->state().downloading());
  EXPECT_FALSE(buttonShown("Später"));
  EXPECT_FALSE(buttonShown("Herunterladen"));
  EXPECT_TRUE(showsText("0 %"));
  shell::views::testing::pressKey(window_, GDK_KEY_Escape);
  drainMainContext();
  ASSERT_NE(dialog(), nullptr) << "no dismissing while the download runs";

  clock_.advanceBy(5s);
  brimlode::testing::iterateMainContextWhile([&] { return dialog()->state().downloading(); });
  EXPECT_TRUE(showsText("Download abgeschlossen — Installer bereit."));
  EXPECT_TRUE(buttonShown("Abbrechen"));
  EXPECT_TRUE(buttonShown("Jetzt installieren (App wird beendet)"));

  // A second press while the installer starts runs nothing more.
  click("Jetzt installieren (App wird beendet)");
  EXPECT_FALSE(
      buttonLabelled(dialog()->widget(), "Jetzt installieren (App wird beendet)")->is_sensitive());
  click("Jetzt installieren (App wird beendet)");
  // Moved only after both presses, so the second one falls while the first install is still
  // pending.
  clock_.advanceBy(500ms);
  brimlode::testing::iterateMainContextWhile([&] { return dialog()->state().installing(); });
  EXPECT_EQ(started_.size(), 1u);
  EXPECT_EQ(exits_, 1);

  // The installer went away meanwhile: nothing starts, and the install can be tried again.
  for (const auto& folder : fs::directory_iterator(temporary_)) fs::remove_all(folder.path());
  click("Jetzt installieren (App wird beendet)");
  brimlode::testing::iterateMainContextWhile(
      [&] { return !showsText("Fehler: Installation fehlgeschlagen. Bitte erneut versuchen."); });
  // Still 1 from the first install: the attempt failed before startProcess was called.
  EXPECT_EQ(started_.size(), 1u);
  EXPECT_TRUE(buttonShown("Jetzt installieren (App wird beendet)"));

  click("Abbrechen");
  // Closing the dialog ends the task that showUpdateDialog returned, and the page is on top again.
  EXPECT_TRUE(shown->done);
  EXPECT_EQ(shell_->navigator().top()->screen()->typeName(), "Page");
}

}  // namespace
}  // namespace brimlode::bridge::views
