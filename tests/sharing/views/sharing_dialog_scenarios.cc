// The sharing screen's dialogs over its page: inviting a person (without a known sender), the
// accept dialog with a link's code and while it runs, the new invitation's code and the scan page.
#include <gtkmm/entry.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/service/secure_clipboard.h"
#include "sharing/views/accept_invitation_dialog_view.h"
#include "sharing/views/invitation_qr_scan_view.h"
#include "sharing/views/invite_code_dialog_view.h"
#include "sharing/views/invite_person_dialog_view.h"
#include "sharing/views/vault_sharing_view.h"
#include "shell/views/widget_screen.h"
#include "shell/views/window_shell.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_qr_scanner.h"
#include "tests/fakes/recording_share_launcher.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/support/main_loop.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::shell::views::gallery {
namespace {

using nlohmann::json;
namespace sv = sharing::views;

// The window with the owner's sharing page; a dialog or the scan page goes on top. Its timers
// never run.
struct SharingStage {
  // The shell is built from the clock and the route table, so both are declared before it. In the
  // reverse order of destruction the waiting questions and the pages go before the shell.
  explicit SharingStage(Gtk::Window& window) : shell(window, routes, clock, nullptr) {
    pages.emplace_back(shell.navigator().push(RouteKind::page, {}, [](ScreenContext&) {
      return std::make_unique<PlainWidgetScreen>("VaultSharingScreen", [] {
        auto* panel = Gtk::make_managed<sv::VaultSharingPanel>(
            sv::VaultSharingActions{.retry = [] {},
                                    .convert = [] {},
                                    .reject = [](const json&) {},
                                    .accept = [](const json&) {},
                                    .invite = [] {},
                                    .removeMember = [](const json&) {},
                                    .revoke = [](const json&) {}});
        // The content state of a shared vault with the owner's controls; it is the background
        // behind each dialog.
        panel->render({.main = sharing::VaultSharingView::Main::content,
                       .vaultHeading = "Aktueller Tresor: Familie",
                       .shared = true,
                       .roleLine = "Rolle: Besitzer",
                       .ownerControls = true});
        panel->show_all();
        return panel;
      });
    }));
    brimlode::testing::drainMainContext();
  }
  Navigator& navigator() { return shell.navigator(); }
  template <class View>
  View& top() {
    // Casts to a reference, so a different screen on top ends the scene with an exception instead
    // of a null pointer.
    return dynamic_cast<View&>(*navigator().top()->screen());
  }
  void openAccept(std::optional<std::string> code) {
    sv::openAcceptInvitationDialog(
        &navigator(), {{"vaultName", "Team Buchhaltung"}, {"ownerEmail", "chefin@beispiel.de"}},
        std::move(code), "cloud.pellix.de",
        [this](json, std::string, platform::SecretBytes) -> platform::Task<bool> {
          // The accept waits an hour on the virtual clock. No scene advances that clock, so an
          // accept once started stays unfinished and the dialog can be pictured while busy.
          co_await clock.delay(std::chrono::hours(1));
          co_return true;
        },
        []() -> platform::Task<std::optional<std::string>> { co_return std::nullopt; });
    brimlode::testing::drainMainContext();
  }

  brimlode::testing::VirtualClock clock;
  RouteTable routes;
  WindowShell shell;
  brimlode::testing::FakeClipboard system;
  core::SecureClipboard clipboard{system, clock};
  std::vector<platform::Task<Navigator::Result>> pages;
  // Keeps the started questions of the scenes alive while their dialogs are shown. The pointers
  // are void because the questions have different result types.
  std::vector<std::shared_ptr<void>> waiting;
};

// Wraps a scene's preparation into a gallery entry 480 wide. The preparation opens its dialog on
// the stage and returns the widget to focus, or null for none.
template <typename Prepare>
GalleryScenario dialogScene(const char* name, int height, Prepare prepare) {
  return {name, 480, height, [prepare](Gtk::Window& window) {
            // Shared so that the returned scene can hold it: the shell, the clock and the open
            // dialogs must outlast this function until the picture is taken.
            auto stage = std::make_shared<SharingStage>(window);
            Gtk::Widget* focus = prepare(*stage);
            brimlode::testing::drainMainContext();
            return GalleryScene{nullptr, focus, stage};
          }};
}

// These objects are set up at program start, but the lambdas inside make widgets only when the
// gallery calls them with a window.
const GalleryRegistration invite{dialogScene("sharing-invite-dialog", 720, [](SharingStage& stage) {
  stage.waiting.push_back(
      brimlode::testing::startTracked(sv::askInviteRecipient(&stage.navigator(), "")));
  brimlode::testing::drainMainContext();
  auto& dialog = stage.top<sv::InvitePersonDialogView>();
  dialog.recipientField().set_text("bernd@beispiel.de");
  // The cast gives the lambda the common widget type that dialogScene stores.
  return static_cast<Gtk::Widget*>(&dialog.recipientField());
})};

const GalleryRegistration accept{dialogScene("sharing-accept-dialog", 720, [](SharingStage& stage) {
  // The code is handed over as if it came from a link, so the password is what is left to enter
  // and gets the focus.
  stage.openAccept("ABCD-EFGH-JKLM-NPQR");
  auto& dialog = stage.top<sv::AcceptInvitationDialogView>();
  return static_cast<Gtk::Widget*>(&dialog.passwordField().entry());
})};

const GalleryRegistration acceptBusy{
    dialogScene("sharing-accept-dialog-busy", 720, [](SharingStage& stage) {
      // Here no code is handed over and the fields are filled by hand. Both must be filled before
      // the click, since nothing starts without a password.
      stage.openAccept(std::nullopt);
      auto& dialog = stage.top<sv::AcceptInvitationDialogView>();
      dialog.codeField().set_text("abcd-efgh-jklm-npqr");
      dialog.passwordField().entry().set_text("Sommer-Regen-2024!");
      dialog.acceptButton().clicked();
      return static_cast<Gtk::Widget*>(nullptr);
    })};

const GalleryRegistration code{
    dialogScene("sharing-invite-code-dialog", 720, [](SharingStage& stage) {
      auto launcher = std::make_shared<brimlode::testing::RecordingShareLauncher>();
      // Nothing is awaited from this dialog, so nothing is added to the waiting questions. The
      // clipboard belongs to the stage and lasts as long as the scene.
      sv::showInviteCodeDialog(&stage.navigator(), "ABCD-EFGH-JKLM-NPQR", "bernd@beispiel.de",
                               "cloud.pellix.de", stage.clipboard, launcher);
      brimlode::testing::drainMainContext();
      return static_cast<Gtk::Widget*>(nullptr);
    })};

const GalleryRegistration scan{dialogScene("sharing-qr-scan", 720, [](SharingStage& stage) {
  stage.waiting.push_back(
      brimlode::testing::startTracked(sv::scanInvitationQrCode(&stage.navigator(), [] {
        // A fake scanner and no image widget: the page is pictured without any camera.
        return sv::ScanCamera{.scanner = std::make_unique<brimlode::testing::FakeQrScanner>(),
                              .image = nullptr};
      })));
  brimlode::testing::drainMainContext();
  return static_cast<Gtk::Widget*>(nullptr);
})};

}  // namespace
}  // namespace brimlode::shell::views::gallery
