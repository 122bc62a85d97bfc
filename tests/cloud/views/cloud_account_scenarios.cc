// The cloud account's screens: the sign-in card in both modes, the e-mail change and the account
// deletion dialogs (refused input, busy) and the cloud vault's deletion request (error, busy).
#include <gtkmm/box.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "cloud/views/change_email_dialog.h"
#include "cloud/views/cloud_login_card_view.h"
#include "cloud/views/cloud_vault_reset_view.h"
#include "cloud/views/delete_account_dialog.h"
#include "cloud/views/sync_settings_view.h"
#include "platform/memory_secure_storage.h"
#include "shell/views/centered_page_body.h"
#include "shell/views/window_shell.h"
#include "tests/fakes/fake_pellix_cloud.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_certificates.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::shell::views::gallery {
namespace {

using cloud::views::ChangeEmailDialog;
using cloud::views::DeleteAccountDialog;

// A sync service that the shots never reach the network through.
struct AccountServices {
  // Members are built top to bottom and each later one leans on the earlier: the preferences need
  // the folder's path, and the sync service takes the preferences, the clock (for two parameters)
  // and the store. Destruction runs the other way, so the sync service goes first. Keep it last.
  brimlode::testing::VirtualClock clock;
  brimlode::testing::TempDir folder;
  platform::Preferences preferences{folder.path() / "preferences.json"};
  platform::MemorySecureStorage store;
  cloud::SyncService sync{preferences, clock, clock, store};
};
// The static is built on the first call and then shared by every stage and login card, so whatever
// one scene changes in the sync service is still there for the next scene in the same process.
AccountServices& accountServices() {
  static AccountServices services;
  return services;
}

// A window with its shell and one empty page, whose context the cards and dialogs use.
struct AccountStage {
  // `whole`: the body is a page of its own, not a part to centre on the page.
  AccountStage(Gtk::Window& window, std::function<Gtk::Widget*(ScreenContext&)> body,
               bool whole = false)
      : services(accountServices()), shell(window, routes, services.clock, nullptr, nullptr) {
    // The builder runs the body with the page's own context. The task that push returns is stored
    // in the stage, so it lives as long as the shell's page does.
    pages.emplace_back(
        shell.navigator().push(RouteKind::page, {}, [this, body, whole](ScreenContext& context) {
          // Kept beyond the builder because dialogScene opens its dialog from this context after
          // the constructor has returned.
          page = &context;
          return std::make_unique<PlainWidgetScreen>("AccountPage", [&]() -> Gtk::Widget* {
            if (whole) return body(context);
            auto* centred = Gtk::make_managed<CenteredPageBody>();
            auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
            column->set_margin_top(24);
            column->set_margin_start(16);
            column->set_margin_end(16);
            // A body may return null, as the one in dialogScene does; the page then shows just the
            // empty column.
            if (Gtk::Widget* part = body(context)) column->pack_start(*part, Gtk::PACK_SHRINK);
            centred->add(*column);
            centred->show_all();
            return centred;
          });
        }));
    // Callers read `page` and their own card pointer straight after construction, so the pending
    // work has to run here, before the constructor returns.
    brimlode::testing::drainMainContext();
  }
  template <class Screen>
  Screen& top() {
    // Precondition: the top route's screen really is a Screen, because the result of the cast is
    // not tested.
    return *dynamic_cast<Screen*>(shell.navigator().top()->screen());
  }

  // Declared first because the constructor takes the shell's clock from it. The routes likewise
  // stand before the shell, which receives them, and the tasks stand last so that they are
  // destroyed before the shell.
  AccountServices& services;
  RouteTable routes;
  WindowShell shell;
  ScreenContext* page = nullptr;
  std::vector<platform::Task<Navigator::Result>> pages;
};

// The card pointer is filled by the body lambda while the stage is being constructed, which is why
// the lambda may capture it by reference. The scene returns no root widget, since the stage has
// already put its page into the window, but names the field to focus and holds the stage so that
// shell and card outlive this function.
GalleryScene cardScene(Gtk::Window& window, bool registration) {
  cloud::views::CloudLoginCardView* card = nullptr;
  auto stage = std::make_shared<AccountStage>(window, [&card](ScreenContext& context) {
    card =
        Gtk::make_managed<cloud::views::CloudLoginCardView>(context, accountServices().sync, [] {});
    return card;
  });
  card->emailField().set_text("anna@beispiel.de");
  if (registration) {
    // The mode goes first: the generate button is hidden while the card is in sign-in mode.
    card->modeSwitch().clicked();
    card->generateButton().clicked();
  } else {
    // The two switches cancel each other, so the card ends in sign-in mode. Clearing comes after
    // them and leaves an address without a password, which the submit below refuses.
    card->passwordField().entry().set_text("x");
    card->controller().switchMode();
    card->controller().switchMode();
    card->passwordField().clear();
    card->submitButton().clicked();  // no password: the error box
  }
  return {nullptr, &card->emailField(), stage};
}

// The sync page with the own cloud chosen and nobody signed in: the card in the page's slot.
GalleryScene syncPageSignInScene(Gtk::Window& window) {
  cloud::views::CloudLoginCardView* card = nullptr;
  auto stage = std::make_shared<AccountStage>(
      window,
      [&card](ScreenContext& context) {
        auto* page =
            Gtk::make_managed<cloud::views::SyncSettingsView>(cloud::views::SyncSettingsActions{});
        card = Gtk::make_managed<cloud::views::CloudLoginCardView>(context, accountServices().sync,
                                                                   [] {});
        // The card has to be in the slot before show_all, which reaches only the widgets already
        // below the page.
        page->loginCardSlot().pack_start(*card, Gtk::PACK_SHRINK);
        page->show_all();
        // Rendering follows show_all because show_all makes children visible; called later, it
        // could bring back parts that rendering had hidden.
        page->render(
            {.tiles = cloud::syncProviderTiles("api.pellix.de", core::SyncProvider::pellix),
             .section = {.kind = cloud::SyncProviderSection::Kind::cloudLogin},
             .status = {.line = "Noch nicht synchronisiert"}});
        return page;
      },
      true);
  return {nullptr, &card->emailField(), stage};
}

// Constructing this constant hands over the name, the size of 480 by 1000 and the scene function.
// The widgets are built only when that function is called with a window.
const GalleryRegistration syncPageSignIn{{"sync-cloud-sign-in", 480, 1000, syncPageSignInScene}};

// The lambda fixes the mode, which turns the two-argument cardScene into the one-argument function
// a registration takes: false gives sign-in, true below gives registration.
const GalleryRegistration loginCard{
    {"cloud-login-card", 480, 720, [](Gtk::Window& window) { return cardScene(window, false); }}};
const GalleryRegistration registerCard{
    {"cloud-register-card", 480, 720, [](Gtk::Window& window) { return cardScene(window, true); }}};

// A dialog over the empty page: with the refused text after its action was pressed, or busy with
// a text it accepts.
template <class Dialog>
GalleryScene dialogScene(Gtk::Window& window, bool busy, const char* refused,
                         const char* accepted) {
  // The body yields null on purpose: the page is only a backdrop, and its context is what the
  // dialog needs.
  auto stage = std::make_shared<AccountStage>(window, [](ScreenContext&) { return nullptr; });
  // The callbacks differ in shape: the e-mail change gets the password and the new address, the
  // deletion only the password. Both end at once, so no request leaves the dialog.
  if constexpr (std::is_same_v<Dialog, ChangeEmailDialog>) {
    cloud::views::showChangeEmailDialog(
        *stage->page, "anna@beispiel.de",
        [](platform::SecretBytes, std::string) -> platform::Task<void> { co_return; });
  } else {
    cloud::views::showDeleteAccountDialog(
        *stage->page, "anna@beispiel.de",
        [](platform::SecretBytes) -> platform::Task<void> { co_return; });
  }
  // The dialog must be the top screen before it is looked up on the next line.
  brimlode::testing::drainMainContext();
  Dialog& dialog = stage->template top<Dialog>();
  cloud::views::AccountDialogFrame& frame = dialog.frame();
  frame.textField().set_text(busy ? accepted : refused);
  if (busy) {
    // Only the busy shot fills in the password. In the refused shot it stays empty, which the
    // change dialog reports as well as the bad text.
    frame.passwordField().entry().set_text("geheim");
    // Set directly instead of pressing the action: the callback finishes at once, so a real press
    // would not hold the busy state for the shot.
    dialog.setBusy(true);
  } else {
    frame.actionButton().clicked();
  }
  // A busy dialog gets no focus widget.
  return {nullptr, busy ? nullptr : &frame.passwordField().entry(), stage};
}

GalleryScene changeEmailScene(Gtk::Window& window, bool busy) {
  return dialogScene<ChangeEmailDialog>(window, busy, "abc", "neu@beispiel.de");
}
// The refused and the accepted word differ only in case, which shows that the confirmation is
// compared exactly.
GalleryScene deleteAccountScene(Gtk::Window& window, bool busy) {
  return dialogScene<DeleteAccountDialog>(window, busy, "löschen", "LÖSCHEN");
}

const GalleryRegistration changeEmailInvalid{
    {"cloud-change-email-invalid", 480, 720,
     [](Gtk::Window& window) { return changeEmailScene(window, false); }}};
const GalleryRegistration changeEmailBusy{
    {"cloud-change-email-busy", 480, 720,
     [](Gtk::Window& window) { return changeEmailScene(window, true); }}};
const GalleryRegistration deleteInvalid{
    {"cloud-delete-account-invalid", 480, 760,
     [](Gtk::Window& window) { return deleteAccountScene(window, false); }}};
const GalleryRegistration deleteBusy{
    {"cloud-delete-account-busy", 480, 760,
     [](Gtk::Window& window) { return deleteAccountScene(window, true); }}};

// The deletion request answered by a stand-in of the cloud on the loopback interface, for the
// success box.
struct ResetServer {
  // Comes first because the fake server is started with the leaf certificate and key from here,
  // and the endpoint trusts the matching root.
  brimlode::testing::TestCertificates certificates = brimlode::testing::TestCertificates::make();
  brimlode::testing::VirtualClock clock;
  brimlode::testing::FakePellixCloud fake{certificates.rootLeaf.certificateAndKeyPem, clock, clock};
  cloud::CloudEndpoint endpoint() const {
    return {.host = fake.host(), .trust = {.rootCertificatePem = certificates.root}};
  }
};

enum class ResetShot { error, busy, success };

GalleryScene vaultResetScene(ResetShot shot) {
  // One server serves all three shots. Being static, it also outlives each view, which is given
  // its clock.
  static ResetServer server;
  auto view = std::make_shared<cloud::views::CloudVaultResetView>(server.clock, server.endpoint());
  // "foo" is refused before anything is sent; the full address passes the check.
  view->emailField().set_text(shot == ResetShot::error ? "foo" : "anna@beispiel.de");
  if (shot == ResetShot::busy) {
    // Busy as a request in flight shows it; the shot sends none.
    view->submitButton().set_sensitive(false);
    // The cast to a reference throws if the submit button is ever not a BusyButton, so the shot
    // fails loudly instead of showing an idle button.
    dynamic_cast<BusyButton&>(view->submitButton()).setBusy(true);
  } else {
    view->submitButton().clicked();
    // Turns the main loop until the answer is in, so the success box is there when the picture is
    // taken. A refused address sends nothing, so there is no answer to wait for.
    brimlode::testing::iterateMainContextWhile([&] { return view->controller().busy(); });
  }
  // Unlike the scenes with a stage, this one returns the root widget itself, as no shell fills the
  // window; the view is passed along to keep that widget alive.
  return {&view->widget(), &view->emailField(), view};
}

const GalleryRegistration vaultResetError{{"cloud-vault-reset-error", 480, 760, [](Gtk::Window&) {
                                             return vaultResetScene(ResetShot::error);
                                           }}};
const GalleryRegistration vaultResetBusy{{"cloud-vault-reset-busy", 480, 760, [](Gtk::Window&) {
                                            return vaultResetScene(ResetShot::busy);
                                          }}};
const GalleryRegistration vaultResetSuccess{
    {"cloud-vault-reset-success", 480, 760,
     [](Gtk::Window&) { return vaultResetScene(ResetShot::success); }}};

}  // namespace
}  // namespace brimlode::shell::views::gallery
