// The page of "/sharing" over the fake of the maker's API on a window under Xvfb: a link's code
// opens the accept dialog with it, and "Person einladen" leads through the invite dialog to the
// new invitation's code.
#include "sharing/views/vault_sharing_view.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <memory>
#include <optional>
#include <string>

#include "cloud/sync_service.h"
#include "core/service/secure_clipboard.h"
#include "core/storage/vault_registry.h"
#include "sharing/invitation_code.h"
#include "sharing/shared_vault_conversion.h"
#include "sharing/shared_vault_invitation.h"
#include "sharing/views/accept_invitation_dialog_view.h"
#include "sharing/views/invite_code_dialog_view.h"
#include "sharing/views/invite_person_dialog_view.h"
#include "shell/views/window_shell.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/fake_invitation_routes.h"
#include "tests/fakes/fake_shared_vault_routes.h"
#include "tests/sharing/sharing_cloud_fixture.h"
#include "tests/shell/view_test_support.h"

namespace brimlode::sharing::views {
namespace {

using nlohmann::json;
using platform::SecretBytes;
using testing::runUntilComplete;
namespace gtk = shell::views::testing;

// The first button below `root` with a label of that text, also inside it.
Gtk::Button* buttonShowing(Gtk::Widget& root, const std::string& text) {
  // Depth first, testing a button before its children. The labels below it are searched, so a
  // button whose content is a box with an icon and a label is found too, which a look at the
  // button's own label would miss. Null if nothing matches.
  if (auto* button = dynamic_cast<Gtk::Button*>(&root)) {
    for (Gtk::Label* label : gtk::labelsBelow(*button)) {
      if (label->get_text() == text) return button;
    }
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Button* found = buttonShowing(*child, text)) return found;
    }
  }
  return nullptr;
}

// Runs the page against a signed-in account "u1" and an open vault, with the cloud, the clipboard
// and the invitation routes replaced by fakes. Tests set the fakes' answers before openPage(),
// then follow the navigator from screen to screen.
class VaultSharingPageTest : public testing::SharingCloudTest {
 protected:
  // A failed ASSERT here keeps the test body from running. The login is awaited before any page is
  // built, so each test starts signed in.
  void SetUp() override {
    ASSERT_TRUE(gtk::initGtk()) << "no X display";
    createVaultWithEntries({"Bank"});
    fake_.addAccount("anna@example.de", "Konto-Passwort", "u1");
    runUntilComplete(sync_.login("anna@example.de", SecretBytes::fromText("Konto-Passwort")));
    window_.emplace();
    window_->set_default_size(480, 720);
    shell_.emplace(*window_, routes_, clock_, nullptr);
    window_->show_all();
    // What a lock leaves: the first route.
    base_.emplace(shell_->navigator().push(shell::RouteKind::page, {}, [](shell::ScreenContext&) {
      return std::make_unique<shell::views::PlainWidgetScreen>(
          "Home", [] { return Gtk::make_managed<Gtk::Label>("Start"); });
    }));
  }
  // The shell was built over `*window_` and has to go before it.
  void TearDown() override {
    shell_.reset();
    window_.reset();
  }

  // The code is what a link brought, or nullopt for a plain visit. The builder captures by
  // reference, so it counts on push() running it before this method returns.
  void openPage(std::optional<std::string> code) {
    page_.emplace(shell_->navigator().push(
        shell::RouteKind::page, {"/sharing", {}}, [&](shell::ScreenContext& context) {
          return std::make_unique<VaultSharingPage>(context, *service_, sync_, preferences_, clock_,
                                                    clock_, clipboard_, code);
        }));
  }
  // Runs the main loop until the top screen is a `View`. Dialogs open after asynchronous work, so
  // a look straight after the click could still find the page below. The cast is repeated for the
  // result, which callers check for null.
  template <class View>
  View* waitForTop() {
    testing::iterateMainContextWhile(
        [&] { return dynamic_cast<View*>(shell_->navigator().top()->screen()) == nullptr; });
    return dynamic_cast<View*>(shell_->navigator().top()->screen());
  }
  // Read at the time of the call, so it follows the current vault; a vault has to be open.
  std::string sharePath() const { return "/api/vaults/" + service_->currentVault()->id + "/share"; }

  cloud::SyncService sync_{preferences_, clock_, clock_, store_, endpoint()};
  testing::FakeInvitationRoutes invitations_{fake_};
  testing::FakeSharedVaultRoutes members_{fake_};
  testing::FakeClipboard system_;
  core::SecureClipboard clipboard_{system_, clock_};
  shell::RouteTable routes_;
  std::optional<Gtk::Window> window_;
  std::optional<shell::views::WindowShell> shell_;
  // The results of the two pushes are held here and awaited by no test.
  std::optional<platform::Task<shell::Navigator::Result>> base_;
  std::optional<platform::Task<shell::Navigator::Result>> page_;
};

// The link's code comes in lower case and stands in the field in upper case. The pending
// invitation has no codeHash, so the vault's name is shown without a code having matched.
TEST_F(VaultSharingPageTest, ALinksCodeOpensTheAcceptDialogWithIt) {
  invitations_.setPending({{{"invitationId", "x1"}, {"vaultName", "Team"}, {"ownerEmail", "o@x"}}});
  openPage("abcd-efgh-jklm-npqr");
  AcceptInvitationDialogView* dialog = waitForTop<AcceptInvitationDialogView>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->codeField().get_text(), "ABCD-EFGH-JKLM-NPQR");
  EXPECT_EQ(dialog->controller().vaultName(), "Team");
}

TEST_F(VaultSharingPageTest, InvitingAPersonEndsInTheCodeOfTheNewInvitation) {
  // The vault has to be shared before the page opens, with "u1" as its owner, for the page to
  // offer the invite button. The fakes are then set up with the id of the converted vault.
  runUntilComplete(convertToSharedVault(*service_, "u1", "anna@example.de"));
  invitations_.forVault(service_->currentVault()->id);
  members_.setMembers(service_->currentVault()->id,
                      {{"members", json::array()}, {"pendingInvitations", json::array()}});
  openPage(std::nullopt);
  // The page fills itself asynchronously, so the button is waited for before it is clicked.
  testing::iterateMainContextWhile(
      [&] { return buttonShowing(*window_, "Person einladen") == nullptr; });
  buttonShowing(*window_, "Person einladen")->clicked();
  InvitePersonDialogView* ask = waitForTop<InvitePersonDialogView>();
  ASSERT_NE(ask, nullptr);
  // The signed-in account is the sender.
  EXPECT_EQ(ask->senderField(), nullptr);
  // The spaces are there to be trimmed: the prompt further down names "b@x" without them.
  ask->recipientField().set_text(" b@x ");
  buttonShowing(*window_, "Einladen")->clicked();
  InviteCodeDialogView* shown = waitForTop<InviteCodeDialogView>();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->controller().prompt(), "Sende diesen Code an b@x:");
  // Ties the two ends together: hashing the code on the screen must give the codeHash posted to
  // the cloud, or the recipient's code would not fit the invitation.
  std::vector<json> posted = invitations_.bodies(sharePath());
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0]["codeHash"], invitationCodeHash(shown->controller().code()));
}

TEST_F(VaultSharingPageTest, AnAcceptStillRunningWhenALockClosesThePageEndsAtTheCloud) {
  runUntilComplete(convertToSharedVault(*service_, "u1", "anna@example.de"));
  // A real invitation, not made-up strings: the code, its hash and the wrapped key below all come
  // from `made`, so the accept can get through its cryptographic steps.
  NewInvitation made = createInvitation(*service_);
  members_.setMembers(service_->currentVault()->id,
                      {{"members", json::array()}, {"pendingInvitations", json::array()}});
  invitations_.setPending({{{"invitationId", "x1"},
                            {"shareKey", "sk"},
                            {"vaultName", "Team"},
                            {"codeHash", invitationCodeHash(made.code)},
                            {"wrappedVaultKey", made.key.wrappedVaultKey},
                            {"wrappingIv", made.key.wrappingIv},
                            {"wrappingTag", made.key.wrappingTag}}});
  openPage(made.code);
  AcceptInvitationDialogView* dialog = waitForTop<AcceptInvitationDialogView>();
  ASSERT_NE(dialog, nullptr);
  dialog->passwordField().entry().set_text("Quader-Quelle");
  dialog->acceptButton().clicked();
  // Makes sure the test hits its case: the accept must still be running when the page closes on
  // the next line.
  ASSERT_TRUE(dialog->controller().busy());
  // Stands in for the lock: the page and the dialog go, the first route stays. `dialog` is not
  // used from here on.
  shell_->navigator().closeAllAboveFirst();
  testing::iterateMainContextWhile(
      [&] { return fake_.requestsTo("POST", "/api/invitations/accept").empty(); });
  // The request alone is not the end. The loop reloads the registry until the record for share key
  // "sk" also has its userId, which shows that the work after the cloud's answer was carried
  // through without the dialog.
  testing::iterateMainContextWhile([&] {
    for (const core::VaultMeta& record : runUntilComplete(core::loadVaultRegistry())) {
      if (record.sharedVaultId == "sk" && record.userId) return false;
    }
    return true;
  });
  // The late finish must not open anything over the first route.
  EXPECT_EQ(shell_->navigator().depth(), 1u);
}

}  // namespace
}  // namespace brimlode::sharing::views
