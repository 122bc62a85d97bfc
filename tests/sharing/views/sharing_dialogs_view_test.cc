// The sharing dialogs and the scan page on a window under Xvfb, read by widget lookup: the drawn
// QR code read back with zbarimg, the copied code with xclip, the mail hand-over, the accept
// dialog's fields while it runs and the invite dialog's check.
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/service/secure_clipboard.h"
#include "platform/gtk/gtk_system_clipboard.h"
#include "sharing/invitation_link.h"
#include "sharing/views/accept_invitation_dialog_view.h"
#include "sharing/views/invitation_qr_scan_view.h"
#include "sharing/views/invite_code_dialog_view.h"
#include "sharing/views/invite_person_dialog_view.h"
#include "shell/views/window_shell.h"
#include "tests/fakes/fake_qr_scanner.h"
#include "tests/fakes/recording_share_launcher.h"
#include "tests/shell/view_test_support.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"
#include "tests/support/virtual_clock.h"
#include "tests/vault_ui/view_test_helpers.h"

namespace brimlode::sharing::views {
namespace {

using namespace std::chrono_literals;
namespace gtk = shell::views::testing;
using brimlode::testing::runWhileServing;
using brimlode::testing::Texts;
using nlohmann::json;

// Drives the sharing dialogs and the scan page as a user would and checks the result outside the
// program too, with zbarimg on a snapshot and xclip on the clipboard. Each dialog is pushed over a
// home page, so the navigator's depth tells what is open: 1 for the home page alone, 2 with a
// dialog, 3 with the scan page over it. Time is virtual and moves only when a test advances it.
// Results arrive through tracked tasks, for which the main context has to be run.
constexpr char kCode[] = "ABCD-EFGH-JKLM-NPQR";
constexpr char kHost[] = "cloud.example";

// A scanner that runs `seen` before it passes each detection on.
class WatchedScanner final : public QrScanner {
 public:
  // Takes over the inner scanner and stands in its place, so the page under test does not notice
  // the watcher.
  WatchedScanner(std::unique_ptr<QrScanner> inner, std::function<void()> seen)
      : inner_(std::move(inner)), seen_(std::move(seen)) {}
  void start(std::function<void(const QrDetection&)> onDetection) override {
    inner_->start([this, onDetection = std::move(onDetection)](const QrDetection& detection) {
      // First the watcher, then the page: passing the detection on may close the page, and the
      // watcher wants to see it still open.
      seen_();
      onDetection(detection);
    });
  }
  void stop() override { inner_->stop(); }

 private:
  std::unique_ptr<QrScanner> inner_;
  std::function<void()> seen_;
};

// Compares whole texts and, for its own part, does not ask whether the label is visible.
bool showsText(Gtk::Widget& root, const std::string& text) {
  for (Gtk::Label* label : gtk::labelsBelow(root)) {
    if (label->get_text() == text) return true;
  }
  return false;
}

class SharingDialogsViewTest : public ::testing::Test {
 protected:
  // GTK must be up before the first fixture object, which has a window as a member. A failure here
  // stops the tests of this suite.
  static void SetUpTestSuite() { ASSERT_TRUE(gtk::initGtk()) << "no X display"; }
  void SetUp() override {
    window_.set_default_size(480, 720);
    shell_.emplace(window_, routes_, clock_, nullptr);
    // The home page is the first route, so closing a dialog brings the depth back to 1.
    home_.emplace(shell_->navigator().push(shell::RouteKind::page, {}, [](shell::ScreenContext&) {
      return std::make_unique<shell::views::PlainWidgetScreen>(
          "Home", [] { return Gtk::make_managed<Gtk::Label>("Start"); });
    }));
    window_.show_all();
  }
  // Ends the shell while the window, the route table and the clock still exist, and before the
  // home page's task goes.
  void TearDown() override { shell_.reset(); }

  shell::Navigator& navigator() { return shell_->navigator(); }
  template <class View>
  View& top() {
    auto* view = dynamic_cast<View*>(navigator().top()->screen());
    EXPECT_NE(view, nullptr);
    return *view;
  }
  Gtk::Button& button(const std::string& label) {
    // Searches the whole window and not just the top dialog, so a label has to be unique among the
    // open pages.
    Gtk::Button* found = gtk::buttonLabelled(window_, label);
    EXPECT_NE(found, nullptr) << label;
    return *found;
  }

  brimlode::testing::VirtualClock clock_;
  shell::RouteTable routes_;
  Gtk::Window window_;
  std::optional<shell::views::WindowShell> shell_;
  std::optional<platform::Task<shell::Navigator::Result>> home_;
};

TEST_F(SharingDialogsViewTest, TheCodeDialogsQrCodeHoldsTheLinkAndItsCodeIsCopiedAndShared) {
  platform::GtkSystemClipboard system;
  core::SecureClipboard clipboard(system, clock_);
  auto launcher = std::make_shared<brimlode::testing::RecordingShareLauncher>();
  showInviteCodeDialog(&navigator(), kCode, "b@x", kHost, clipboard, launcher);
  brimlode::testing::drainMainContext();
  EXPECT_TRUE(showsText(window_, "Sende diesen Code an b@x:"));
  EXPECT_TRUE(showsText(window_, kCode));
  EXPECT_TRUE(showsText(window_, "Gültig für 7 Tage"));

  brimlode::testing::TempDir folder;
  const std::string png = (folder.path() / "dialog.png").string();
  // The picture is taken of the window itself, so the code is read as it is drawn on the screen,
  // with everything around it.
  gtk::snapshot(window_)->write_to_png(png);
  EXPECT_EQ(runWhileServing({"/usr/bin/zbarimg", "--quiet", "--raw", png}),
            Texts{invitationLink(kHost, kCode)});

  button("Kopieren").clicked();
  // In X11 the program that copied a text must itself answer when another one asks for it. The
  // main loop therefore has to keep running while xclip waits for its answer.
  EXPECT_EQ(runWhileServing({"/usr/bin/xclip", "-o", "-selection", "clipboard"}), Texts{kCode});
  EXPECT_TRUE(showsText(window_, "Code kopiert! (wird nach 60s gelöscht)"));
  // Moves the virtual clock by exactly the time the message names. The clipboard is then empty,
  // without a real minute of waiting.
  clock_.advanceBy(60s);
  brimlode::testing::drainMainContext();
  EXPECT_EQ(runWhileServing({"/usr/bin/xclip", "-o", "-selection", "clipboard"}), Texts{});

  button("Teilen").clicked();
  ASSERT_EQ(launcher->uris.size(), 1u);
  // The prefix "mailto:?body=" is 13 characters long, so the escaped text begins at offset 13. The
  // unescaped copy is allocated by GLib and is released with g_free below.
  gchar* body = g_uri_unescape_string(launcher->uris[0].c_str() + 13, nullptr);
  EXPECT_EQ(launcher->uris[0].substr(0, 13), "mailto:?body=");
  EXPECT_EQ(std::string(body), invitationShareText(kCode, invitationLink(kHost, kCode)));
  g_free(body);

  button("Fertig").clicked();
  // Only the home page is left.
  EXPECT_EQ(navigator().depth(), 1u);
}

TEST_F(SharingDialogsViewTest, WithoutAMailProgramTeilenIsInsensitive) {
  platform::GtkSystemClipboard system;
  core::SecureClipboard clipboard(system, clock_);
  auto launcher = std::make_shared<brimlode::testing::RecordingShareLauncher>();
  // Set before the dialog opens, so the dialog meets a launcher without a mail program from the
  // start.
  launcher->handlerPresent = false;
  showInviteCodeDialog(&navigator(), kCode, "b@x", kHost, clipboard, launcher);
  EXPECT_FALSE(button("Teilen").get_sensitive());
  // Copying does not need a mail program and stays possible.
  EXPECT_TRUE(button("Kopieren").get_sensitive());
}

TEST_F(SharingDialogsViewTest, TheAcceptDialogIsInsensitiveWhileItsAcceptRunsAndThenCloses) {
  // The accept function looks at this flag every 100 ms of virtual time, which lets the test hold
  // it in the running state for as long as it needs.
  bool release = false;
  std::vector<std::string> accepted;
  openAcceptInvitationDialog(
      &navigator(), {{"vaultName", "Team"}, {"ownerEmail", "o@x"}}, std::nullopt, kHost,
      [&](json, std::string code, platform::SecretBytes) -> platform::Task<bool> {
        accepted.push_back(code);
        while (!release) co_await clock_.delay(100ms);
        co_return true;
      },
      {});
  brimlode::testing::drainMainContext();
  auto& dialog = top<AcceptInvitationDialogView>();
  EXPECT_TRUE(showsText(window_, "Von: o@x"));
  // With no code handed over, the code field is the first one to fill. With a code the focus is on
  // the password, as the scan test shows.
  EXPECT_TRUE(dialog.codeField().is_focus());
  // Without a camera there is nothing to scan with.
  EXPECT_FALSE(dialog.scanButton().get_sensitive());
  EXPECT_EQ(dialog.scanButton().get_tooltip_text(), "QR-Code scannen");
  // Typed small letters turn into capitals in the field itself, and the accept function later
  // receives them that way.
  dialog.codeField().set_text("abcd-efgh");
  EXPECT_EQ(dialog.codeField().get_text(), "ABCD-EFGH");

  // No password: nothing starts.
  dialog.acceptButton().clicked();
  EXPECT_TRUE(accepted.empty());
  dialog.passwordField().entry().set_text("Quader");
  dialog.acceptButton().clicked();
  // The second click comes while the first accept is still running and must not start another: the
  // list has one entry.
  dialog.acceptButton().clicked();
  EXPECT_EQ(accepted, std::vector<std::string>{"ABCD-EFGH"});
  for (Gtk::Widget* widget :
       std::vector<Gtk::Widget*>{&dialog.codeField(), &dialog.passwordField(),
                                 &dialog.cancelButton(), &dialog.acceptButton()}) {
    EXPECT_FALSE(widget->get_sensitive());
  }
  // Going back is refused while the accept runs, so the dialog cannot be closed under it.
  EXPECT_FALSE(navigator().maybePop());
  // The focus stays in the dialog.
  Gtk::Widget* focused = window_.get_focus();
  ASSERT_NE(focused, nullptr);
  // Making the focused field insensitive takes the focus from it; it may then rest on the dialog
  // itself or on anything inside.
  EXPECT_TRUE(focused == &dialog.widget() || focused->is_ancestor(dialog.widget()));
  // Must be set before the clock moves: the function wakes after 100 ms, checks the flag and, if
  // it were still false, would wait for another 100 ms that never come.
  release = true;
  clock_.advanceBy(100ms);
  brimlode::testing::iterateMainContextWhile([&] { return navigator().depth() > 1; });
  // Still one: the ignored click was not made up for later.
  EXPECT_EQ(accepted.size(), 1u);
}

TEST_F(SharingDialogsViewTest, TheAcceptDialogTakesTheScannedLinksCode) {
  // The scan page owns the scanner; this pointer lets the test play the camera and is good only
  // while that page is open.
  brimlode::testing::FakeQrScanner* camera = nullptr;
  openAcceptInvitationDialog(
      &navigator(), {{"vaultName", "Team"}}, "WXYZ", kHost,
      [](json, std::string, platform::SecretBytes) -> platform::Task<bool> { co_return false; },
      [&] {
        return scanInvitationQrCode(&navigator(), [&] {
          auto scanner = std::make_unique<brimlode::testing::FakeQrScanner>();
          camera = scanner.get();
          return ScanCamera{.scanner = std::move(scanner), .image = nullptr};
        });
      });
  brimlode::testing::drainMainContext();
  auto& dialog = top<AcceptInvitationDialogView>();
  EXPECT_EQ(dialog.codeField().get_text(), "WXYZ");
  // The code is already there, so the password is what is missing.
  EXPECT_TRUE(dialog.passwordField().entry().is_focus());
  dialog.scanButton().clicked();
  brimlode::testing::drainMainContext();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(showsText(window_, "QR-Code scannen"));
  EXPECT_TRUE(showsText(window_, "Einladungs-QR-Code scannen"));
  // The camera reads the complete link, but the field ends up with the code alone, which replaces
  // the WXYZ from before.
  camera->detectText(invitationLink(kHost, kCode));
  // Home page, dialog and scan page make three; the loop ends when the scan page has gone and the
  // dialog is on top again.
  brimlode::testing::iterateMainContextWhile([&] { return navigator().depth() > 2; });
  EXPECT_EQ(top<AcceptInvitationDialogView>().codeField().get_text(), kCode);
}

TEST_F(SharingDialogsViewTest, TheScanPageShowsTheCamerasImageAndClosesWithTheReadLink) {
  brimlode::testing::TempDir folder;
  const std::string link = invitationLink(kHost, kCode);
  const std::filesystem::path png = folder.path() / "invitation.png";
  Cairo::RefPtr<Cairo::ImageSurface> image =
      Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, 320, 320);
  // Drawn with the same function as the dialog's code, then fed to the real pipeline as a repeated
  // still picture.
  drawQrCode(Cairo::Context::create(image), encodeQrCode(link), 320);
  image->write_to_png(png.string());

  // Whether the camera's image was on this window, not in one of gtksink's own, when the code
  // was read.
  std::optional<bool> imageOnTheWindow;
  auto scanned = brimlode::testing::startTracked(scanInvitationQrCode(&navigator(), [&] {
    ScanCamera camera = makeCamera("filesrc location=" + png.string() + " ! pngdec ! imagefreeze");
    EXPECT_NE(camera.image, nullptr);
    camera.scanner =
        std::make_unique<WatchedScanner>(std::move(camera.scanner), [&, image = camera.image] {
          // Only the first detection is recorded. The still picture can be read again, and by then
          // the page may have closed and the image left the window.
          if (!imageOnTheWindow) {
            imageOnTheWindow = gtk_widget_get_toplevel(image.get()) == GTK_WIDGET(window_.gobj());
          }
        });
    return camera;
  }));
  brimlode::testing::iterateMainContextUntil(&scanned->done);
  EXPECT_EQ(scanned->value, std::optional<std::string>(link));
  // An unset optional is not equal to true either, so this also fails if nothing was ever
  // detected.
  EXPECT_EQ(imageOnTheWindow, true);
  EXPECT_EQ(navigator().depth(), 1u);
}

TEST_F(SharingDialogsViewTest, TheInviteDialogStaysOpenForAnAddressWithoutAt) {
  auto asked = brimlode::testing::startTracked(askInviteRecipient(&navigator(), "anna@x"));
  brimlode::testing::drainMainContext();
  auto& dialog = top<InvitePersonDialogView>();
  // The sender was passed in, so there is no field for it.
  EXPECT_EQ(dialog.senderField(), nullptr);
  // Without an at sign the dialog stays open, at depth 2, and shows its message. The next try, "
  // b@x ", passes and comes back without the spaces.
  dialog.recipientField().set_text("bx");
  button("Einladen").clicked();
  EXPECT_EQ(navigator().depth(), 2u);
  EXPECT_TRUE(showsText(window_, "Gültige E-Mail erforderlich"));
  dialog.recipientField().set_text(" b@x ");
  button("Einladen").clicked();
  brimlode::testing::iterateMainContextUntil(&asked->done);
  ASSERT_TRUE(asked->value && *asked->value);
  EXPECT_EQ((*asked->value)->recipientEmail, "b@x");
  // The known sender is returned with the answer, although the dialog never showed a field for it.
  EXPECT_EQ((*asked->value)->senderEmail, "anna@x");
}

TEST_F(SharingDialogsViewTest, WithoutAKnownSenderTheInviteDialogAsksForIt) {
  // An empty sender counts as unknown and brings up the additional field.
  auto asked = brimlode::testing::startTracked(askInviteRecipient(&navigator(), ""));
  brimlode::testing::drainMainContext();
  auto& dialog = top<InvitePersonDialogView>();
  ASSERT_NE(dialog.senderField(), nullptr);
  EXPECT_TRUE(showsText(window_, "Deine E-Mail (für Absender)"));
  button("Abbrechen").clicked();
  brimlode::testing::iterateMainContextUntil(&asked->done);
  // The question has ended, so the outer optional is filled; the inner one is empty because the
  // dialog was cancelled.
  EXPECT_FALSE(*asked->value);
}

}  // namespace
}  // namespace brimlode::sharing::views
