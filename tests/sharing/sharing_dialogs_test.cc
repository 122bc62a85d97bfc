// The display-free dialogs of the sharing screen: the invite dialog's check, the invite-code
// dialog's copy and hand-over, the links a scan gives and the scan page's first detection.
#include <gtest/gtest.h>

#include <glib.h>

#include <any>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/service/secure_clipboard.h"
#include "sharing/invitation_link.h"
#include "sharing/invitation_qr_scan_screen.h"
#include "sharing/invite_code_dialog.h"
#include "sharing/invite_person_dialog.h"
#include "sharing/qr_code.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_qr_scanner.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/fakes/recording_share_launcher.h"
#include "tests/support/main_loop.h"

namespace brimlode::sharing {
namespace {

using namespace std::chrono_literals;

// Both addresses are trimmed before use, so three blanks count as an empty recipient and fail like
// "bx". A refused input gives no result and one message; an accepted one gives no message.
TEST(InvitePersonDialogTest, TheRecipientIsTrimmedAndMustHoldAnAt) {
  struct Case {
    const char* typed;
    std::optional<std::string> recipient;
  };
  for (const Case& c :
       {Case{" b@x ", "b@x"}, Case{"bx", std::nullopt}, Case{"   ", std::nullopt}}) {
    // Made anew for each case, so that a message from one case cannot be counted in the next.
    testing::RecordingScreenContext screen;
    // The empty second argument stands for an unknown sender, which is why the dialog has to ask
    // for one.
    InvitePersonDialog dialog(screen.context(), "");
    EXPECT_TRUE(dialog.showsSenderField());
    dialog.recipient = c.typed;
    dialog.sender = " ich@x ";
    std::optional<InviteRecipient> chosen = dialog.submit();
    if (c.recipient) {
      ASSERT_TRUE(chosen) << c.typed;
      EXPECT_EQ(chosen->recipientEmail, *c.recipient);
      EXPECT_EQ(chosen->senderEmail, "ich@x");
      EXPECT_TRUE(screen.snackSurface.shown.empty());
    } else {
      EXPECT_FALSE(chosen) << c.typed;
      EXPECT_EQ(screen.snackSurface.shown, std::vector<std::string>{"Gültige E-Mail erforderlich"});
    }
  }
}

TEST(InvitePersonDialogTest, AKnownSenderHasNoFieldAndIsTheSender) {
  testing::RecordingScreenContext screen;
  InvitePersonDialog dialog(screen.context(), "anna@example.de");
  EXPECT_FALSE(dialog.showsSenderField());
  dialog.recipient = "b@x";
  EXPECT_EQ(dialog.submit()->senderEmail, "anna@example.de");
}

// Text that is not a link to this host, or has no code in it, comes back unchanged instead of as
// an error. That lets a bare code pass, and it leaves a foreign link whole rather than taking the
// code out of it.
TEST(InvitationLinkTest, AScanGivesTheCodeOfOurLinksOnly) {
  const std::string host = "cloud.example:8443";
  struct Case {
    std::string scanned;
    std::string code;
  };
  for (const Case& c : {
           // The port belongs to the host being compared; the code is what follows "/invite/".
           Case{"https://cloud.example:8443/invite/ABCD-EFGH-JKLM-NPQR", "ABCD-EFGH-JKLM-NPQR"},
           Case{"ABCD-EFGH-JKLM-NPQR", "ABCD-EFGH-JKLM-NPQR"},
           Case{"https://other.example/invite/ABCD-EFGH-JKLM-NPQR",
                "https://other.example/invite/ABCD-EFGH-JKLM-NPQR"},
           // The host must match whole: a longer host is another one.
           Case{"https://cloud.example:84430/invite/X", "https://cloud.example:84430/invite/X"},
           // Only the path's second segment, without a query.
           Case{"https://cloud.example:8443/invite/ABCD?x=1", "ABCD"},
           Case{"https://cloud.example:8443/invite/", "https://cloud.example:8443/invite/"},
       }) {
    EXPECT_EQ(codeFromScannedText(c.scanned, host), c.code) << c.scanned;
  }
}

TEST(QrCodeTest, ALinkFitsASmallVersionAndTooMuchTextFails) {
  // The link is 8 + 13 + 8 + 19 = 48 bytes long. Version 3 holds 42 bytes at medium correction and
  // version 4 holds 62, and a side has 17 + 4 * 4 = 33 modules.
  QrMatrix matrix = encodeQrCode(invitationLink("cloud.example", "ABCD-EFGH-JKLM-NPQR"));
  // 48 bytes at medium correction need version 4: 33 modules a side.
  EXPECT_EQ(matrix.size, 33);
  // One entry per module and no quiet zone: a margin would make the matrix larger and its corner
  // light, so whoever draws it has to add one.
  EXPECT_EQ(matrix.dark.size(), 33u * 33u);
  // The finder pattern's corner.
  EXPECT_TRUE(matrix.isDark(0, 0));
  // Even the largest QR version takes fewer than 3,000 bytes, so no version can hold this text.
  EXPECT_THROW(encodeQrCode(std::string(4000, 'x')), std::runtime_error);
}

class InviteCodeDialogTest : public ::testing::Test {
 protected:
  testing::RecordingScreenContext screen_;
  testing::FakeClipboard system_;
  core::SecureClipboard clipboard_{system_, screen_.clock};
  testing::RecordingShareLauncher launcher_;
  // Declared after the clipboard, launcher and screen because it is built from them; clipboard_ in
  // turn needs system_ and the screen's clock.
  InviteCodeDialog dialog_{
      screen_.context(), "ABCD-EFGH-JKLM-NPQR", "b@x", "cloud.example", clipboard_, launcher_};
};

TEST_F(InviteCodeDialogTest, TheCodeIsCopiedForSixtySeconds) {
  EXPECT_EQ(dialog_.prompt(), "Sende diesen Code an b@x:");
  EXPECT_EQ(dialog_.link(), "https://cloud.example/invite/ABCD-EFGH-JKLM-NPQR");
  testing::runUntilComplete(dialog_.copy());
  EXPECT_EQ(system_.text, "ABCD-EFGH-JKLM-NPQR");
  EXPECT_EQ(screen_.snackSurface.shown.back(), "Code kopiert! (wird nach 60s gelöscht)");
  screen_.clock.advanceBy(59s);
  // Runs whatever is already due, so that a clearing that came too early would show in the next
  // check.
  testing::drainMainContext();
  EXPECT_EQ(system_.text, "ABCD-EFGH-JKLM-NPQR");
  screen_.clock.advanceBy(1s);
  // The clearing is done from the main loop once the clock reaches 60 seconds, so the loop has to
  // turn before the text is gone.
  testing::iterateMainContextWhile([&] { return system_.text != ""; });
  EXPECT_EQ(system_.text, "");

  // A failed write ends in a message to the user; copy itself still completes normally.
  system_.writeFails = true;
  testing::runUntilComplete(dialog_.copy());
  EXPECT_EQ(screen_.snackSurface.shown.back(), "Kopieren fehlgeschlagen");
}

TEST_F(InviteCodeDialogTest, SharingHandsOnTheCodeAndTheLinkAsAMailBody) {
  EXPECT_TRUE(dialog_.canShare());
  dialog_.share();
  ASSERT_EQ(launcher_.uris.size(), 1u);
  const std::string prefix = "mailto:?body=";
  ASSERT_TRUE(launcher_.uris[0].starts_with(prefix));
  // Decoding gives back a newly allocated string that belongs to the test. The check after it is
  // an EXPECT, so g_free is reached even when the text differs.
  gchar* body = g_uri_unescape_string(launcher_.uris[0].c_str() + prefix.size(), nullptr);
  EXPECT_STREQ(body,
               "Brimlode Einladung: ABCD-EFGH-JKLM-NPQR\n\nOder scanne den Link: "
               "https://cloud.example/invite/ABCD-EFGH-JKLM-NPQR");
  g_free(body);
  // Nothing of the body is left unencoded to change the mail's other fields.
  EXPECT_EQ(launcher_.uris[0].find_first_of("&\n ?", prefix.size()), std::string::npos);
  // canShare asks the launcher on each call: the same dialog answers differently once the handler
  // is gone.
  launcher_.handlerPresent = false;
  EXPECT_FALSE(dialog_.canShare());
}

// The scan page pushed on a navigator, its result kept.
class QrScanScreenTest : public ::testing::Test {
 protected:
  // Makes the scan screen a route the navigator can own, and leaves the screen itself reachable
  // for the tests.
  struct ScanPage final : shell::RouteScreen {
    ScanPage(shell::ScreenContext& context, QrScanner& scanner) : screen(context, scanner) {}
    std::string typeName() const override { return "InvitationQrScanScreen"; }
    void dispose() override {}
    InvitationQrScanScreen screen;
  };

  void SetUp() override {
    // The push completes only when the page closes, so it is started and tracked instead of
    // awaited. The navigator takes ownership of the page; page_ merely points to it and must not
    // be used once the page has closed.
    closed_ = testing::startTracked(
        screen_.navigator.push(shell::RouteKind::page, {}, [this](shell::ScreenContext& context) {
          auto page = std::make_unique<ScanPage>(context, scanner_);
          page_ = page.get();
          return page;
        }));
  }

  testing::RecordingScreenContext screen_;
  testing::FakeQrScanner scanner_;
  ScanPage* page_ = nullptr;
  std::shared_ptr<testing::StartedTask<shell::Navigator::Result>> closed_;
};

TEST_F(QrScanScreenTest, TheFirstDetectionWithATextClosesThePageWithIt) {
  EXPECT_EQ(scanner_.starts, 1);
  scanner_.detect({});
  // Only the first code of a detection counts: it has no text here, so the readable second one
  // does not close the page.
  scanner_.detect({.codes = {std::nullopt, std::string("second")}});
  testing::drainMainContext();
  EXPECT_FALSE(page_->screen.handled());
  EXPECT_FALSE(closed_->done);

  scanner_.detectText("https://cloud.example/invite/ABCD");
  // Arrives after the page has taken its result and must neither replace that result nor stop the
  // scanner a second time.
  scanner_.detectText("later");
  testing::iterateMainContextUntil(&closed_->done);
  ASSERT_TRUE(closed_->value && closed_->value->has_value());
  // The outer value is there once the push has completed, the inner one only if the page closed
  // with a result.
  EXPECT_EQ(std::any_cast<std::string>(**closed_->value), "https://cloud.example/invite/ABCD");
  EXPECT_EQ(scanner_.stops, 1);
}

TEST_F(QrScanScreenTest, LeavingThePageGivesNothing) {
  screen_.navigator.maybePop();
  testing::iterateMainContextUntil(&closed_->done);
  // Going back completes the push too, but with an empty result, which is how a caller tells it
  // from a scan. The scanner is stopped on this path as well.
  EXPECT_FALSE(closed_->value->has_value());
  EXPECT_EQ(scanner_.stops, 1);
}

}  // namespace
}  // namespace brimlode::sharing
