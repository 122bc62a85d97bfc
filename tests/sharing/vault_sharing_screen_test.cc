/*
 * Drives the sharing screen through its public steps and checks the view it gives, the dialogs it
 * asks for and the requests that reach a fake cloud. The fixture signs in a sync service, builds a
 * rotation and the screen on it, and puts recorders in place of the screen's dialog callbacks. A
 * load gathers the incoming invitations and, for the owner of a shared vault, the members; the
 * view is built from what it found. Time comes from a virtual clock, so a timeout passes only when
 * a test advances it. The accept dialog is tested over the screen's own accept step, from the
 * typed or scanned code to the closing of the page.
 */
#include "sharing/vault_sharing_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/sync_service.h"
#include "core/storage/vault_registry.h"
#include "sharing/accept_invitation_dialog.h"
#include "sharing/invitation_code.h"
#include "sharing/shared_vault_conversion.h"
#include "sharing/shared_vault_invitation.h"
#include "shell/review_dialog.h"
#include "shell/review_prompt.h"
#include "tests/fakes/fake_invitation_routes.h"
#include "tests/fakes/fake_shared_vault_routes.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/sharing/sharing_cloud_fixture.h"

namespace brimlode::sharing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using platform::SecretBytes;
using testing::FakeAnswer;
using testing::runUntilComplete;
using testing::startTracked;

// A vault of u1, signed in to the own cloud, and the sharing screen on it (opened with `code`).
class VaultSharingScreenTest : public testing::SharingCloudTest {
 protected:
  void SetUp() override {
    createVaultWithEntries({"Bank"});
    fake_.addAccount("anna@example.de", "Konto-Passwort", "u1");
    // The login comes before makeScreen, which hands the API client of the sync service to the
    // rotation. The account has the id u1, the same that share() gives to the converted vault, so
    // the signed-in user is its owner.
    runUntilComplete(sync_.login("anna@example.de", SecretBytes::fromText("Konto-Passwort")));
    makeScreen();
  }

  void makeScreen(std::optional<std::string> code = std::nullopt) {
    // The old screen was built on the old rotation object, so it has to go before the next line
    // replaces that object.
    screen_.reset();
    rotation_ = std::make_unique<VaultKeyRotation>(*service_, sync_.cloudApiClient(), preferences_);
    screen_ = std::make_unique<VaultSharingScreen>(
        context_.context(), InvitationFlowServices{*service_, sync_, *rotation_, review_, clock_},
        clock_, std::move(code));
    // Set before any load, because a load may open the accept dialog by itself when the screen was
    // made with a code.
    screen_->openAcceptDialog = [this](const json& invitation, std::optional<std::string> code) {
      acceptDialogs_.emplace_back(invitation, code);
    };
    screen_->askInviteRecipient =
        [this](std::string knownSender) -> platform::Task<std::optional<InviteRecipient>> {
      // Keeps the sender address the screen suggests and answers with inviteAnswer_; while that is
      // empty, the dialog counts as closed without an answer.
      knownSenders_.push_back(knownSender);
      co_return inviteAnswer_;
    };
    screen_->showInviteCode = [this](std::string code, std::string recipient) {
      inviteCodes_.emplace_back(code, recipient);
    };
  }

  // The accept dialog for an invitation of the shared vault, over the screen's accept step;
  // its scan button gives `scanned`.
  std::unique_ptr<AcceptInvitationDialog> acceptDialog(const json& invitation,
                                                       std::optional<std::string> scanned) {
    // No code is passed in, so the field starts empty. The accept step looks up screen_ at each
    // submit and thus uses the screen that exists at that moment, not the one from when the dialog
    // was made.
    return std::make_unique<AcceptInvitationDialog>(
        context_.context(), invitation, std::nullopt, screen_->apiHost(),
        [this](json chosen, std::string code, SecretBytes password) {
          return screen_->acceptInvitation(std::move(chosen), std::move(code), std::move(password));
        },
        [scanned]() -> platform::Task<std::optional<std::string>> { co_return scanned; });
  }
  // Takes the shape of a server answer for a freshly made invitation. It carries the hash of the
  // code and the vault key wrapped for it, but not the code itself, which has to reach the dialog
  // by typing or scanning.
  json invitationFor(const NewInvitation& made) const {
    return {{"invitationId", "i1"},
            {"shareKey", "sk"},
            {"vaultName", "Team"},
            {"ownerEmail", "anna@example.de"},
            {"codeHash", invitationCodeHash(made.code)},
            {"wrappedVaultKey", made.key.wrappedVaultKey},
            {"wrappingIv", made.key.wrappingIv},
            {"wrappingTag", made.key.wrappingTag}};
  }

  void share() {
    runUntilComplete(convertToSharedVault(*service_, "u1", "anna@example.de"));
    invitations_.forVault(vaultId());
  }
  void setRole(std::optional<std::string> role) {
    core::VaultMeta record = *service_->currentVault();
    record.role = std::move(role);
    // The role goes into the registry, not into the open service. Only the restart and the unlock
    // make the service take it up, and the screen and the rotation are then built anew on that
    // service.
    runUntilComplete(core::updateVaultRegistryEntry(record));
    restart();
    unlock();
    makeScreen();
  }
  std::string vaultId() const { return service_->currentVault()->id; }
  std::string membersPath() const { return "/api/vaults/" + vaultId() + "/members"; }
  std::string rotatePath() const { return "/api/vaults/" + vaultId() + "/rotate-key"; }
  std::string lastBar() const {
    const auto& shown = context_.snackSurface.shown;
    return shown.empty() ? "" : shown.back();
  }
  // With the default null no rotation is outstanding. An object with "since" makes the load show
  // the notice and start the overdue rotation.
  void ownerAnswer(json members, json pending, json rotation = nullptr) {
    members_.setMembers(vaultId(), {{"members", std::move(members)},
                                    {"pendingInvitations", std::move(pending)},
                                    {"keyRotationPending", std::move(rotation)}});
  }
  // Returns the view as it stands once the load has ended; a rotation started by the load may
  // still be running then.
  VaultSharingView load() {
    runUntilComplete(screen_->loadData());
    return screen_->view();
  }

  cloud::SyncService sync_{preferences_, clock_, clock_, store_, endpoint()};
  testing::FakeInvitationRoutes invitations_{fake_};
  testing::FakeSharedVaultRoutes members_{fake_};
  shell::UnavailableReviewDialog reviewDialog_;
  shell::ReviewPrompt review_{preferences_, clock_, reviewDialog_};
  testing::RecordingScreenContext context_;
  // Members are destroyed in reverse order: the screen goes before the rotation, and both go
  // before the context, the review prompt and the sync service they were built on. Keep them below
  // those fields.
  std::unique_ptr<VaultKeyRotation> rotation_;
  std::unique_ptr<VaultSharingScreen> screen_;
  std::vector<std::pair<json, std::optional<std::string>>> acceptDialogs_;
  std::optional<InviteRecipient> inviteAnswer_;
  std::vector<std::string> knownSenders_;
  std::vector<std::pair<std::string, std::string>> inviteCodes_;
};

TEST_F(VaultSharingScreenTest, AnotherProviderShowsTheErrorViewWithoutARequest) {
  for (core::SyncProvider provider : {core::SyncProvider::dropbox, core::SyncProvider::local}) {
    runUntilComplete(sync_.switchProvider(provider));
    // Counted after the switch of the provider, so that only a request of the load itself could
    // raise the number.
    const size_t before = fake_.requests().size();
    VaultSharingView view = load();
    EXPECT_EQ(view.main, VaultSharingView::Main::error);
    EXPECT_EQ(view.errorText,
              "Vault-Sharing ist mit Pellix Cloud möglich.\nVerbinde dich unter Einstellungen > "
              "Sync mit Pellix Cloud.");
    EXPECT_EQ(fake_.requests().size(), before);
  }
}

TEST_F(VaultSharingScreenTest, TheOwnerSeesMembersAndPendingInvitationsAndCannotRemoveHimself) {
  share();
  ownerAnswer({{{"userId", "u1"}, {"email", "anna@example.de"}, {"role", "owner"}},
               {{"userId", "u2"}, {"email", "b@x"}, {"role", "editor"}}},
              {{{"id", "i1"}, {"email", "c@x"}, {"expiresAt", "2027-01-05T10:00:00Z"}}});
  VaultSharingView view = load();
  ASSERT_EQ(view.main, VaultSharingView::Main::content);
  EXPECT_TRUE(view.shared);
  EXPECT_EQ(view.roleLine, "Rolle: Besitzer");
  EXPECT_TRUE(view.ownerControls);
  EXPECT_EQ(view.membersHeading, "Mitglieder (2)");
  ASSERT_EQ(view.members.size(), 2u);
  // The first row is the signed-in owner, whom the screen must not offer for removal; the second
  // can be removed.
  EXPECT_FALSE(view.members[0].removable);
  EXPECT_TRUE(view.members[1].removable);
  EXPECT_EQ(view.members[1].role, "Bearbeiter");
  EXPECT_EQ(view.pendingHeading, "Ausstehende Einladungen (1)");
  ASSERT_EQ(view.pending.size(), 1u);
  EXPECT_EQ(view.pending[0].expiresAt, "2027-01-05T10:00:00Z");

  // A record without a role is the owner's; empty lists hide their headings.
  setRole(std::nullopt);
  ownerAnswer(json::array(), json::array());
  view = load();
  EXPECT_EQ(view.roleLine, "Rolle: Besitzer");
  EXPECT_TRUE(view.ownerControls);
  EXPECT_FALSE(view.membersHeading);
  EXPECT_FALSE(view.pendingHeading);
  // One fetch for each of the two loads. The record without a role is treated as the owner's for
  // the request too, not only for the role line.
  EXPECT_EQ(fake_.requestsTo("GET", membersPath()).size(), 2u);
}

TEST_F(VaultSharingScreenTest, AnEditorSeesTheRoleOnlyAndNoMembersAreFetched) {
  share();
  setRole("editor");
  // Each entry lacks something: x1 has neither vault name nor role and gets the fallback words,
  // while x2 has no owner, which leaves two spaces after "Von". The role "chef" is none the screen
  // knows, so it is shown as it came.
  invitations_.setPending({{{"invitationId", "x1"}, {"ownerEmail", "o@x"}},
                           {{"invitationId", "x2"}, {"vaultName", "Team"}, {"role", "chef"}}});
  VaultSharingView view = load();
  EXPECT_EQ(view.roleLine, "Rolle: Bearbeiter");
  EXPECT_FALSE(view.ownerControls);
  EXPECT_TRUE(view.members.empty());
  // Only the owner's load asks for the members, whereas incoming invitations belong to the user
  // and are loaded whatever the role in this vault is.
  EXPECT_TRUE(fake_.requestsTo("GET", membersPath()).empty());
  ASSERT_EQ(view.incoming.size(), 2u);
  EXPECT_EQ(view.incoming[0].title, "Unbekannter Tresor");
  EXPECT_EQ(view.incoming[0].subtitle, "Von o@x • Rolle: Unbekannt");
  EXPECT_EQ(view.incoming[1].subtitle, "Von  • Rolle: chef");
  // The load also passes the number of invitations on to the sync service, which keeps it outside
  // this screen.
  EXPECT_EQ(sync_.pendingInvitationCount(), 2);
}

TEST_F(VaultSharingScreenTest, APersonalVaultOffersTheConversionWhichWarnsOfTheRecoveryCode) {
  VaultSharingView view = load();
  EXPECT_FALSE(view.shared);
  EXPECT_EQ(view.vaultHeading, "Aktueller Tresor: " + service_->currentVault()->name);

  // Set before the conversion, because the screen refreshes itself afterwards and then asks for
  // the members as the owner of a shared vault. The last check reads that refreshed view without a
  // load of its own.
  ownerAnswer(json::array(), json::array());
  context_.dialogs.answers = {true};
  runUntilComplete(screen_->convertToShared());
  ASSERT_EQ(context_.dialogs.questions.size(), 1u);
  EXPECT_EQ(context_.dialogs.questions[0].title, "Tresor teilen?");
  // This vault has no recovery code, so the question must not mention one; the next test covers
  // the other case.
  EXPECT_EQ(context_.dialogs.questions[0].text.find("Recovery-Code"), std::string::npos);
  EXPECT_EQ(context_.snackSurface.shown.front(), "Tresor wird jetzt geteilt!");
  EXPECT_TRUE(service_->currentVault()->isShared);
  EXPECT_EQ(service_->currentVault()->userId, "u1");
  EXPECT_TRUE(screen_->view().shared);
}

TEST_F(VaultSharingScreenTest, WithARecoveryCodeTheConversionDialogSaysItEnds) {
  runUntilComplete(service_->enableRecoveryCode(SecretBytes::fromText(testing::kMasterPassword)));
  // The answer is no: the question alone is under test, and the vault has to stay personal.
  context_.dialogs.answers = {false};
  runUntilComplete(screen_->convertToShared());
  ASSERT_EQ(context_.dialogs.questions.size(), 1u);
  EXPECT_EQ(context_.dialogs.questions[0].text,
            "Der Tresor \"" + service_->currentVault()->name +
                "\" wird in einen geteilten Tresor umgewandelt.\n\nDanach kannst du andere "
                "Personen per Einladungscode einladen.\n\nDiese Aktion kann nicht rückgängig "
                "gemacht werden.\n\nDer Recovery-Code gilt danach nicht mehr für diesen Tresor.");
  EXPECT_FALSE(service_->currentVault()->isShared);
}

TEST_F(VaultSharingScreenTest, ALoadOverThirtySecondsEndsInTheTimeoutAndStaysThere) {
  // The fake holds this answer back for 31 s of virtual time, one second longer than the screen is
  // willing to wait.
  fake_.script("GET", "/api/invitations/pending", FakeAnswer::own(31'000ms));
  invitations_.setPending({{{"invitationId", "x1"}}});
  auto held = startTracked(screen_->loadData());
  // Waits until the request has reached the fake. Only then does moving the clock act on a load
  // and an answer that are both already under way.
  testing::iterateMainContextWhile(
      [&] { return fake_.requestsTo("GET", "/api/invitations/pending").empty(); });
  EXPECT_EQ(screen_->view().main, VaultSharingView::Main::loading);
  clock_.advanceBy(30'000ms);
  testing::iterateMainContextUntil(&held->done);
  const std::string timeout =
      "Zeitüberschreitung beim Laden der Sharing-Daten (30s). Bitte prüfe deine "
      "Internet-Verbindung und versuche es erneut.";
  EXPECT_EQ(screen_->view().errorText, timeout);
  // Now at 31 s the late answer falls due. The turns of the main loop below give it the chance to
  // be delivered; it must neither replace the timeout message nor put its invitation into the
  // flows.
  clock_.advanceBy(1000ms);
  testing::iterateMainContextWhile([] { return false; });
  for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, false);
  EXPECT_EQ(screen_->view().errorText, timeout);
  EXPECT_TRUE(screen_->flows().incoming.empty());
}

TEST_F(VaultSharingScreenTest, AnOverdueRotationIsCaughtUpOnceWithinThirtySeconds) {
  share();
  ownerAnswer(json::array(), json::array(), {{"since", "2024-03-05T12:00:00Z"}});
  runUntilComplete(screen_->loadData());
  testing::iterateMainContextWhile([&] { return fake_.requestsTo("POST", rotatePath()).empty(); });
  // Three fetches make up the whole course: the load, the rotation's own look at the member list,
  // and the reload after the rotation. Waiting for the third makes sure that the reload has begun
  // before the counts are checked.
  testing::iterateMainContextWhile(
      [&] { return fake_.requestsTo("GET", membersPath()).size() < 3; });
  // Noon UTC lies on the same date in zones from UTC-12 to just below UTC+12, so this date needs
  // no fixed time zone.
  EXPECT_EQ(context_.snackSurface.shown.front(),
            "Schlüssel-Rotation ausstehend (Mitglied entfernt am 05.03.2024).");
  for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, false);
  // The reload after the catch-up saw the notice again; within 30 s nothing rotates.
  EXPECT_EQ(fake_.requestsTo("POST", rotatePath()).size(), 1u);
  // The virtual clock has not moved since the first rotation, so this load too falls within the 30
  // s in which no second one may start.
  runUntilComplete(screen_->loadData());
  for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, false);
  EXPECT_EQ(fake_.requestsTo("POST", rotatePath()).size(), 1u);
}

TEST(RotationSinceTextTest, MillisecondsTextsAndGarbage) {
  const char* zone = std::getenv("TZ");
  // Copied at once, because setenv may make the pointer from getenv invalid. An unset variable is
  // kept apart from an empty one, so that the end can restore exactly what was there.
  const std::optional<std::string> saved = zone ? std::optional<std::string>(zone) : std::nullopt;
  setenv("TZ", "Europe/Berlin", 1);
  // The C library takes up a changed TZ for sure only after tzset, so it follows the change here
  // and the restoring at the end.
  tzset();
  // Numbers are milliseconds since 1970: 1709640000000 is 2024-03-05 12:00 UTC, the same moment as
  // the text on the next line and 13:00 in Berlin.
  EXPECT_EQ(rotationSinceText(json(1709640000000)), " (Mitglied entfernt am 05.03.2024)");
  EXPECT_EQ(rotationSinceText(json("2024-03-05T12:00:00Z")), " (Mitglied entfernt am 05.03.2024)");
  // 23:30 UTC is already the next day in Berlin.
  EXPECT_EQ(rotationSinceText(json("2024-12-31T23:30:00Z")), " (Mitglied entfernt am 01.01.2025)");
  // Anything that is no time gives an empty text, so the notice that it is put into simply goes
  // without a date.
  EXPECT_EQ(rotationSinceText(json("garbage")), "");
  EXPECT_EQ(rotationSinceText(json(nullptr)), "");
  if (saved) {
    setenv("TZ", saved->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST_F(VaultSharingScreenTest, TheRouteCodeOpensTheAcceptDialogOnceAndOnlyWithInvitations) {
  // The screen keeps the code through the first load, which finds no invitation. The second load
  // opens the dialog with it and uses it up, so the third opens nothing.
  makeScreen("ABCD-EFGH-JKLM-NPQR");
  runUntilComplete(screen_->loadData());
  EXPECT_TRUE(acceptDialogs_.empty());

  invitations_.setPending({{{"invitationId", "x1"}, {"vaultName", "Team"}}});
  runUntilComplete(screen_->loadData());
  ASSERT_EQ(acceptDialogs_.size(), 1u);
  EXPECT_EQ(acceptDialogs_[0].first["invitationId"], "x1");
  EXPECT_EQ(acceptDialogs_[0].second, "ABCD-EFGH-JKLM-NPQR");
  runUntilComplete(screen_->loadData());
  EXPECT_EQ(acceptDialogs_.size(), 1u);
}

TEST_F(VaultSharingScreenTest, RemovingAMemberAsksFirst) {
  share();
  // Put straight into the flows, so no load is needed and the number of requests taken below
  // depends on the removal alone.
  screen_->flows().members = {{{"userId", "u2"}, {"email", "b@x"}}};
  context_.dialogs.answers = {false};
  const size_t before = fake_.requests().size();
  runUntilComplete(screen_->removeMember(screen_->flows().members[0]));
  ASSERT_EQ(context_.dialogs.questions.size(), 1u);
  EXPECT_EQ(context_.dialogs.questions[0].title, "Mitglied entfernen?");
  EXPECT_EQ(context_.dialogs.questions[0].text,
            "b@x wird keinen Zugriff mehr auf diesen Tresor haben.");
  EXPECT_TRUE(context_.dialogs.questions[0].destructive);
  EXPECT_EQ(fake_.requests().size(), before);
}

TEST_F(VaultSharingScreenTest, InvitingAsksThenShowsTheCodeForTheRecipientAndReloads) {
  share();
  ownerAnswer(json::array(), json::array());
  // inviteAnswer_ is still empty here, so the dialog ends without a recipient: nothing may be
  // posted and no code shown, although the sender was already suggested.
  runUntilComplete(screen_->openInvitePerson());
  EXPECT_EQ(knownSenders_, std::vector<std::string>{"anna@example.de"});
  EXPECT_TRUE(fake_.requestsTo("POST", "/api/vaults/" + vaultId() + "/share").empty());
  EXPECT_TRUE(inviteCodes_.empty());

  inviteAnswer_ = InviteRecipient{.recipientEmail = "b@x", .senderEmail = "anna@example.de"};
  const size_t loads = fake_.requestsTo("GET", membersPath()).size();
  runUntilComplete(screen_->openInvitePerson());
  std::vector<json> posted = invitations_.bodies("/api/vaults/" + vaultId() + "/share");
  ASSERT_EQ(posted.size(), 1u);
  ASSERT_EQ(inviteCodes_.size(), 1u);
  EXPECT_EQ(inviteCodes_[0].second, "b@x");
  // The server gets only the hash, while the code itself is shown to the user. Hashing the shown
  // code proves that the two belong together.
  EXPECT_EQ(posted[0]["codeHash"], invitationCodeHash(inviteCodes_[0].first));
  EXPECT_EQ(fake_.requestsTo("GET", membersPath()).size(), loads + 1);
}

TEST_F(VaultSharingScreenTest, TheAcceptDialogTakesAScannedLinksCodeAndSendsOneAccept) {
  std::unique_ptr<AcceptInvitationDialog> dialog =
      acceptDialog(json::object(), "https://" + screen_->apiHost() + "/invite/ABCD-EFGH-JKLM-NPQR");
  EXPECT_TRUE(dialog->focusesCodeField());
  runUntilComplete(dialog->scanQrCode());
  EXPECT_EQ(dialog->code(), "ABCD-EFGH-JKLM-NPQR");
  // Typed letters turn capital; the field holds 64 characters at most.
  dialog->setCode("abcd-" + std::string(70, 'x'));
  // Of the 75 characters set, 64 remain: the five of "ABCD-" and 59 of the 70 letters.
  EXPECT_EQ(dialog->code(), "ABCD-" + std::string(59, 'X'));

  share();
  NewInvitation made = createInvitation(*service_);
  // This time the scan gives the bare code instead of a link, and the field must take both.
  dialog = acceptDialog(invitationFor(made), made.code);
  runUntilComplete(dialog->scanQrCode());
  EXPECT_EQ(dialog->code(), made.code);
  const std::string acceptPath = "/api/invitations/accept";
  // Without a password the submit ends early: no request goes out, the dialog is free again and
  // the page stays open for another try.
  runUntilComplete(dialog->submit(SecretBytes()));
  EXPECT_FALSE(dialog->busy());
  EXPECT_TRUE(fake_.requestsTo("POST", acceptPath).empty());
  EXPECT_TRUE(context_.navigation.empty());

  // Started but not awaited: the submit runs up to its first wait, so the dialog is already busy
  // on the next line. The second submit meets that state and must end without a request of its
  // own.
  auto first = startTracked(dialog->submit(SecretBytes::fromText("Quader-Quelle")));
  EXPECT_TRUE(dialog->busy());
  EXPECT_FALSE(dialog->canScan());
  auto second = startTracked(dialog->submit(SecretBytes::fromText("Quader-Quelle")));
  testing::iterateMainContextUntil(&first->done);
  testing::iterateMainContextUntil(&second->done);
  EXPECT_EQ(fake_.requestsTo("POST", acceptPath).size(), 1u);
  EXPECT_EQ(lastBar(), "Tresor \"Team\" hinzugefügt!");
  // One entry means the page was closed once; a second accept would have closed another page
  // beneath it.
  EXPECT_EQ(context_.navigation, std::vector<std::string>{"pop RecordedScreen"});
}

}  // namespace
}  // namespace brimlode::sharing
