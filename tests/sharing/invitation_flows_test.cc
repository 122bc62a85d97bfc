/*
 * Drives the invitation flows of a sharing screen against a scripted cloud and checks the requests
 * sent, the vault records written and the snack bar texts shown. The base fixture signs u1 in and
 * builds the flows over one vault service, sync service and key rotation; a test that needs a
 * shared vault calls share() first. Time comes from a clock that the tests advance by hand, so
 * limits and retry waits are reached without real waiting, while the main loop has to run for
 * requests to arrive. A derived fixture adds joined members for the removal tests.
 */
#include "sharing/invitation_flows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/cloud_messages.h"
#include "cloud/sync_service.h"
#include "core/crypto/key_derivation.h"
#include "core/crypto/vault_crypto.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "sharing/invitation_code.h"
#include "sharing/pending_invitations.h"
#include "sharing/shared_vault_conversion.h"
#include "sharing/shared_vault_invitation.h"
#include "shell/review_dialog.h"
#include "shell/review_prompt.h"
#include "tests/fakes/fake_invitation_routes.h"
#include "tests/fakes/fake_shared_vault_routes.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/sharing/shared_vault_keys.h"
#include "tests/sharing/sharing_cloud_fixture.h"

namespace brimlode::sharing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using platform::SecretBytes;
using testing::FakeAnswer;
using testing::runUntilComplete;
using testing::startTracked;

const std::vector<std::string> kTitles = {"Bank", "Mail"};
constexpr char kJoinPassword[] = "Quader-Quelle-Quitte";

// A vault of u1 (signed in to the own cloud through the sync service) and the invitation flows
// of a sharing screen on it.
class InvitationFlowsTest : public testing::SharingCloudTest {
 protected:
  void SetUp() override {
    createVaultWithEntries(kTitles);
    fake_.addAccount("anna@example.de", "Konto-Passwort", "u1");
    runUntilComplete(sync_.login("anna@example.de", SecretBytes::fromText("Konto-Passwort")));
    makeFlows();
  }

  // Can be called again to start afresh. Replacing rotation_ destroys the one the previous flows
  // were built on, so flows_ is rebuilt directly afterwards and no flow may be running at that
  // point. Lists set on the old flows, such as incoming or members, are gone with them.
  void makeFlows() {
    rotation_ = std::make_unique<VaultKeyRotation>(*service_, sync_.cloudApiClient(), preferences_);
    flows_.emplace(screen_.context(),
                   InvitationFlowServices{*service_, sync_, *rotation_, review_, clock_});
  }

  // Converts the open vault with u1 as its owner and then registers the invitation routes for its
  // id. A test that leaves the vault personal has to register the routes itself.
  void share() {
    runUntilComplete(convertToSharedVault(*service_, "u1", "anna@example.de"));
    invitations_.forVault(vaultId());
  }
  std::string vaultId() const { return service_->currentVault()->id; }
  std::string vaultPathAtCloud() const { return "/api/vaults/" + vaultId(); }
  const std::vector<std::string>& bars() const { return screen_.snackSurface.shown; }
  std::string lastBar() const { return bars().empty() ? "" : bars().back(); }
  // Also signs u1 out of the own cloud, so whatever a test needs from that cloud has to happen
  // before this call.
  void useDrive() { runUntilComplete(sync_.switchProvider(core::SyncProvider::dropbox)); }

  // An invitation of the shared vault as the cloud lists it.
  json invitationFor(const NewInvitation& made, const std::string& id = "i1",
                     const std::string& shareKey = "sk") const {
    // The share key ends up as sharedVaultId of the joined record. Two invitations with different
    // share keys therefore count as two vaults, even when both carry the same wrapped key.
    return {{"invitationId", id},
            {"shareKey", shareKey},
            {"vaultName", "Team"},
            {"ownerEmail", "anna@example.de"},
            {"role", "editor"},
            {"codeHash", invitationCodeHash(made.code)},
            {"wrappedVaultKey", made.key.wrappedVaultKey},
            {"wrappingIv", made.key.wrappingIv},
            {"wrappingTag", made.key.wrappingTag}};
  }
  bool accept(const json& invitation, const std::string& code) {
    return runUntilComplete(
        flows_->acceptInvitation(invitation, code, SecretBytes::fromText(kJoinPassword)));
  }
  // Loads the registry anew instead of asking the service for its list, so the result shows what
  // was stored.
  static std::vector<core::VaultMeta> recordsOfShare(const std::string& shareKey) {
    std::vector<core::VaultMeta> found;
    for (const core::VaultMeta& record : runUntilComplete(core::loadVaultRegistry())) {
      if (record.sharedVaultId == shareKey) found.push_back(record);
    }
    return found;
  }

  // Runs the main loop until the condition holds, letting the short waits between retries pass
  // on the clock.
  void passRetryWaitsUntil(const std::function<bool()>& condition) {
    // The inner loop keeps serving the main context until the condition holds or a timer is due
    // within 5 s. With a 400 ms retry wait pending, the clock jumps by 400 ms; with only a 30 s
    // request limit pending, the loop goes on waiting for the real answer, so the limit is not set
    // off by accident.
    while (!condition()) {
      testing::iterateMainContextWhile([&] {
        std::optional<std::chrono::microseconds> next = clock_.timeToNextTimer();
        return !condition() && !(next && *next <= 5s);
      });
      if (!condition()) {
        // Rounded up because a cut would stop short of the timer: 1,500 µs would become 1 ms and
        // leave 500 µs to go. A timer exists here, since the inner loop's predicate turns false
        // with the condition unmet only when one is due.
        clock_.advanceBy(std::chrono::ceil<std::chrono::milliseconds>(*clock_.timeToNextTimer()));
      }
    }
  }
  template <class T>
  void finishPassingRetryWaits(const std::shared_ptr<testing::StartedTask<T>>& started) {
    passRetryWaitsUntil([&] { return started->done; });
  }
  // Runs the task until its request is at the fake, lets 30 s pass and runs it to its end.
  template <class T>
  void finishAfterTheLimit(const std::shared_ptr<testing::StartedTask<T>>& started,
                           const std::string& method, const std::string& path) {
    // The clock may move only after the request is logged; a limit that started after the advance
    // would still have its full 30 s to run. The log keeps earlier requests, so this works only
    // for the first request to a path. Tests that repeat a request wait for a higher count
    // instead.
    testing::iterateMainContextWhile([&] { return fake_.requestsTo(method, path).empty(); });
    clock_.advanceBy(30'000ms);
    testing::iterateMainContextUntil(&started->done);
  }

  // Members are destroyed in reverse order, so the flows go first, then the rotation, and the sync
  // service and screen they were built on go later.
  cloud::SyncService sync_{preferences_, clock_, clock_, store_, endpoint()};
  testing::FakeInvitationRoutes invitations_{fake_};
  testing::FakeSharedVaultRoutes members_{fake_};
  shell::UnavailableReviewDialog reviewDialog_;
  shell::ReviewPrompt review_{preferences_, clock_, reviewDialog_};
  testing::RecordingScreenContext screen_;
  std::unique_ptr<VaultKeyRotation> rotation_;
  std::optional<InvitationFlows> flows_;
};

TEST_F(InvitationFlowsTest, AnInvitationGoesToTheCloudAndItsCodeOpensTheVaultKey) {
  share();
  EXPECT_EQ(flows_->knownSenderEmail(), "anna@example.de");
  // The blanks around the address must be gone in the request below. The empty second argument,
  // the sender's address, does not stop an invitation through the own cloud.
  std::optional<std::string> code = runUntilComplete(flows_->createInvitation(" b@x ", ""));
  ASSERT_TRUE(code);
  std::vector<json> posted = invitations_.bodies(vaultPathAtCloud() + "/share");
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0]["email"], "b@x");
  EXPECT_EQ(posted[0]["role"], "editor");
  EXPECT_EQ(posted[0]["codeHash"], invitationCodeHash(*code));
  EXPECT_EQ(posted[0]["vaultName"], service_->currentVault()->name);
  // Takes the invitee's side: the key derived from the code text alone unwraps the posted key.
  // Reading the entry titles with the result shows that the vault's real key was wrapped, not just
  // some key of the right size.
  SecretBytes key = core::unwrapVaultKey(
      posted[0]["wrappedVaultKey"].get<std::string>(), posted[0]["wrappingIv"].get<std::string>(),
      posted[0]["wrappingTag"].get<std::string>(), deriveInvitationKey(*code));
  EXPECT_EQ(testing::titlesOf(*service_->activeVaultFile(), key), kTitles);
  // A successful invitation counts as one completed action for the review prompt.
  EXPECT_EQ(preferences_.getInt(shell::kReviewActionsCompleted), 1);
}

TEST_F(InvitationFlowsTest, APersonalVaultMakesNoInvitation) {
  // Registered although the vault stays personal, so the empty request log at the end is not owed
  // to a missing route.
  invitations_.forVault(vaultId());
  try {
    // The refusal is checked on two levels. The plain function throws with the exact reason, while
    // the flow catches it, returns no code and shows a general text.
    createInvitation(*service_);
    ADD_FAILURE() << "an invitation of a personal vault";
  } catch (const core::VaultServiceException& refused) {
    EXPECT_EQ(refused.message(), "Nur geteilte Tresore können Einladungen erstellen.");
  }
  EXPECT_FALSE(runUntilComplete(flows_->createInvitation("b@x", "")));
  EXPECT_EQ(lastBar(), "Einladung konnte nicht gesendet werden. Bitte versuche es erneut.");
  EXPECT_TRUE(fake_.requestsTo("POST", vaultPathAtCloud() + "/share").empty());
}

TEST_F(InvitationFlowsTest, ADriveProviderSendsTheEmailAndTheCodeComesWhateverItsAnswer) {
  share();
  useDrive();
  const std::string path = "/api/send-invite-email";
  // With a drive provider the request only asks for an email to be sent. The code is made locally,
  // which is why a failed or late answer below still yields one.
  EXPECT_TRUE(runUntilComplete(flows_->createInvitation("b@x", "anna@example.de")));
  ASSERT_EQ(fake_.requestsTo("POST", path).size(), 1u);
  const testing::LoggedRequest sent = fake_.requestsTo("POST", path)[0];
  EXPECT_FALSE(testing::FakePellixCloud::header(sent, "Authorization"));
  // The whole body is compared, so this also shows that neither the code nor its hash is part of
  // the email request.
  EXPECT_EQ(json::parse(sent.body), (json{{"email", "b@x"},
                                          {"vaultName", service_->currentVault()->name},
                                          {"senderEmail", "anna@example.de"}}));

  fake_.script("POST", path, FakeAnswer::with(500));
  EXPECT_TRUE(runUntilComplete(flows_->createInvitation("b@x", "anna@example.de")));

  // The answer is held for 31 s, one second longer than the flow waits, so advancing by 30 s
  // reaches the limit first. Two posts are already logged from above, hence the wait for a third.
  fake_.script("POST", path, FakeAnswer::own(31'000ms));
  auto held = startTracked(flows_->createInvitation("b@x", ""));
  testing::iterateMainContextWhile([&] { return fake_.requestsTo("POST", path).size() < 3; });
  clock_.advanceBy(30'000ms);
  testing::iterateMainContextUntil(&held->done);
  EXPECT_TRUE(held->value.value());
  // Signed out by the switch and without an owner on the record, no sender is known.
  EXPECT_TRUE(json::parse(fake_.requestsTo("POST", path)[2].body)["senderEmail"].is_null());
  EXPECT_TRUE(fake_.requestsTo("POST", vaultPathAtCloud() + "/share").empty());
}

TEST_F(InvitationFlowsTest, AcceptingJoinsTheVaultOnceAndSendsTheNewSlot) {
  share();
  // u1 plays both sides here. The share key "sk" differs from the id of the vault already open, so
  // accepting creates a second record beside the owner's.
  NewInvitation made = createInvitation(*service_);
  json invitation = invitationFor(made);
  json unrelated = invitationFor(made, "i9", "sk9");
  // Two entries share "sk" and one has "sk9". Accepting i1 must clear both entries of that share,
  // i2 included, and leave i9 alone.
  flows_->incoming = {invitation, invitationFor(made, "i2", "sk"), unrelated};

  ASSERT_TRUE(accept(invitation, made.code));
  std::vector<json> posted = invitations_.bodies("/api/invitations/accept");
  ASSERT_EQ(posted.size(), 1u);
  const json& kdf = posted[0]["kdf"];
  EXPECT_EQ(kdf["algorithm"], "argon2id");
  // The integer check is needed besides the comparison, because the JSON library treats 3 and 3.0
  // as equal.
  for (auto [name, value] : {std::pair{"memory", 65536}, {"iterations", 3}, {"parallelism", 4}}) {
    EXPECT_TRUE(kdf[name].is_number_integer()) << name;
    EXPECT_EQ(kdf[name], value) << name;
  }
  EXPECT_EQ(posted[0]["invitationId"], "i1");
  EXPECT_EQ(posted[0]["shareKey"], "sk");
  EXPECT_EQ(posted[0]["codeHash"], invitationCodeHash(made.code));
  // contains() would be true for a null value as well, so the field has to be left out altogether.
  EXPECT_FALSE(posted[0].contains("memberPublicKey"));
  // Only the salt is taken from the request; the other settings stay at the defaults of
  // VaultKdfConfig. The unwrapping below thus succeeds only if the slot was sealed with those
  // defaults and with the join password.
  core::VaultKdfConfig config;
  config.salt = kdf["salt"];
  SecretBytes passwordKey = runUntilComplete(core::deriveVaultKey(kJoinPassword, config));
  SecretBytes opened = core::unwrapVaultKey(
      posted[0]["wrappedVaultKey"].get<std::string>(), posted[0]["wrappingIv"].get<std::string>(),
      posted[0]["wrappingTag"].get<std::string>(), passwordKey);
  // The new slot holds the very key of the owner's vault: it was opened with the code and sealed
  // again under the password.
  EXPECT_EQ(testing::bytesOf(opened), testing::bytesOf(*service_->vaultKey()));

  std::vector<core::VaultMeta> joined = recordsOfShare("sk");
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_TRUE(joined[0].isShared);
  EXPECT_EQ(joined[0].role, "editor");
  EXPECT_EQ(joined[0].userId, "u1");
  EXPECT_EQ(joined[0].ownerEmail, "anna@example.de");
  EXPECT_EQ(joined[0].name, "Team");
  // The key material waiting in the service is tied to the local record's id, not to the share key
  // or the invitation.
  EXPECT_EQ(service_->pendingMemberKeyMaterial()->at("vaultMetaId"), joined[0].id);
  EXPECT_EQ(lastBar(), "Tresor \"Team\" hinzugefügt!");
  ASSERT_EQ(flows_->incoming.size(), 1u);
  EXPECT_EQ(flows_->incoming[0]["invitationId"], "i9");
  EXPECT_EQ(service_->vaults().size(), 2u);

  // Accepting again succeeds but adds no second record for the same share key, so an accept can be
  // repeated after a failure.
  ASSERT_TRUE(accept(invitation, made.code));
  EXPECT_EQ(recordsOfShare("sk").size(), 1u);
}

TEST_F(InvitationFlowsTest, AWrongCodeFailsBeforeAnythingIsWrittenOrSent) {
  share();
  NewInvitation made = createInvitation(*service_);
  // The code used below is well formed but derives another key, so the failure comes from the
  // unwrapping. Comparing the whole registry text shows that nothing was stored before the code
  // had proved right.
  const std::string registryBefore = testing::readFileText(core::vaultDirectory() / "vaults.json");
  EXPECT_FALSE(accept(invitationFor(made), "AAAA-BBBB-CCCC-DDDD"));
  EXPECT_EQ(lastBar(), "Key-Unwrapping fehlgeschlagen: Ungültiger Schlüssel oder Code.");
  EXPECT_EQ(testing::readFileText(core::vaultDirectory() / "vaults.json"), registryBefore);
  EXPECT_TRUE(fake_.requestsTo("POST", "/api/invitations/accept").empty());
}

TEST_F(InvitationFlowsTest, AMissingOrLongVaultNameJoinsUnderTheNameAnnounced) {
  share();
  NewInvitation made = createInvitation(*service_);
  json unnamed = invitationFor(made, "i1", "sk1");
  // The field is removed, not emptied, so the flow has to cope with a missing key. The bar and the
  // stored record must then agree on the default name.
  unnamed.erase("vaultName");
  ASSERT_TRUE(accept(unnamed, made.code));
  EXPECT_EQ(lastBar(), "Tresor \"Geteilter Tresor\" hinzugefügt!");
  EXPECT_EQ(recordsOfShare("sk1").at(0).name, "Geteilter Tresor");

  // A new share key is needed, since a second accept of "sk1" would meet the record that already
  // exists.
  json named = invitationFor(made, "i2", "sk2");
  named["vaultName"] = std::string(80, 'n');
  ASSERT_TRUE(accept(named, made.code));
  EXPECT_EQ(recordsOfShare("sk2").at(0).name, std::string(50, 'n'));
}

TEST_F(InvitationFlowsTest, AClosedPortFailsTheAcceptAsANetworkFailure) {
  share();
  NewInvitation made = createInvitation(*service_);
  // The same session and provider, restored by a program whose cloud cannot be reached.
  cloud::SyncService offline{
      preferences_, clock_, clock_, store_,
      endpointOnHost("localhost:" + std::to_string(testing::closedLoopbackPort()))};
  // Shares preferences and store with sync_, where u1 is signed in, so there is a session to
  // restore without a login.
  ASSERT_TRUE(runUntilComplete(offline.restoreProvider()));
  // Its probe of the session fails, and it stays signed in offline.
  passRetryWaitsUntil([&] { return offline.cloudApiClient().isConnected(); });
  InvitationFlows flows(screen_.context(),
                        InvitationFlowServices{*service_, offline, *rotation_, review_, clock_});

  auto started = startTracked(
      flows.acceptInvitation(invitationFor(made), made.code, SecretBytes::fromText(kJoinPassword)));
  // The retries wait on the test clock, so the task would not finish if the main loop alone were
  // run.
  finishPassingRetryWaits(started);
  EXPECT_FALSE(started->value.value());
  EXPECT_EQ(lastBar(), "Netzwerkfehler. Bitte Internetverbindung prüfen und erneut versuchen.");
  // The record is there although the request never got through, so it is not taken back on a
  // network failure. A later accept of the same share does not duplicate it.
  EXPECT_EQ(recordsOfShare("sk").size(), 1u);
}

TEST_F(InvitationFlowsTest, AutoAcceptTakesTheOnlyTheMatchingOrTheFirstWithAWarning) {
  const std::string code = "ABCD-EFGH-JKLM-NPQR";
  const json matching = {{"invitationId", "match"}, {"codeHash", invitationCodeHash(code)}};
  const json first = {{"invitationId", "first"}, {"codeHash", "other"}};
  const std::string warning =
      "Automatische Code-Zuordnung fehlgeschlagen — bitte den Tresor-Namen vor dem Annehmen "
      "prüfen.";
  // The cases follow the order of choice. A lone invitation is taken without regard to its hash,
  // "other" here; among several, a matching hash wins over the position; without a match the first
  // is taken, and only then is there a warning. The last case also has an entry with no codeHash,
  // which counts as no match.
  struct Case {
    std::vector<json> incoming;
    std::optional<std::string> taken;
    bool warned;
  } cases[] = {
      {{}, std::nullopt, false},
      {{first}, "first", false},
      {{first, matching}, "match", false},
      {{first, {{"invitationId", "second"}}}, "first", true},
  };
  for (const Case& c : cases) {
    // Bars add up across cases, and each case compares the complete list, so the surface has to
    // start empty.
    screen_.snackSurface.shown.clear();
    flows_->incoming = c.incoming;
    std::optional<json> taken = flows_->autoAccept(code);
    EXPECT_EQ(taken ? std::optional<std::string>((*taken)["invitationId"]) : std::nullopt, c.taken);
    EXPECT_EQ(bars(), c.warned ? std::vector<std::string>{warning} : std::vector<std::string>{});
  }
}

TEST_F(InvitationFlowsTest, RejectingAsksThenPostsOnlyWithTheOwnCloud) {
  const json invitation = {{"invitationId", "i1"}, {"shareKey", "sk"}, {"vaultName", "Team"}};
  flows_->incoming = {invitation, {{"invitationId", "i2"}}};
  // The answers are used up in order: the first call is declined and must send nothing, the second
  // is confirmed.
  screen_.dialogs.answers = {false, true};
  runUntilComplete(flows_->rejectInvitation(invitation));
  EXPECT_TRUE(fake_.requestsTo("POST", "/api/invitations/i1/reject").empty());

  runUntilComplete(flows_->rejectInvitation(invitation));
  ASSERT_EQ(screen_.dialogs.questions.size(), 2u);
  EXPECT_EQ(screen_.dialogs.questions[0].title, "Einladung ablehnen?");
  EXPECT_EQ(screen_.dialogs.questions[0].text,
            "Die Einladung für \"Team\" wird gelöscht. Der Einlader sieht, dass sie nicht mehr "
            "ausstehend ist.");
  EXPECT_EQ(screen_.dialogs.questions[0].confirmLabel, "Ablehnen");
  // The invitation is named by the path, so the body carries the share key and nothing else.
  EXPECT_EQ(invitations_.bodies("/api/invitations/i1/reject"),
            (std::vector<json>{{{"shareKey", "sk"}}}));
  EXPECT_EQ(lastBar(), "Einladung abgelehnt.");
  ASSERT_EQ(flows_->incoming.size(), 1u);
  EXPECT_EQ(flows_->incoming[0]["invitationId"], "i2");

  useDrive();
  // An answer is supplied, but the test leaves open whether the question comes before the provider
  // check. It fixes only the message and that the count of posts stays at the one from above.
  screen_.dialogs.answers = {true};
  runUntilComplete(flows_->rejectInvitation(invitation));
  EXPECT_EQ(lastBar(), "Nur mit Pellix-Cloud verfügbar.");
  EXPECT_EQ(fake_.requestsTo("POST", "/api/invitations/i1/reject").size(), 1u);
}

TEST_F(InvitationFlowsTest, WithdrawingDeletesTheInvitationWithinThirtySeconds) {
  share();
  const std::string path = vaultPathAtCloud() + "/invitations/i1";
  // Outgoing entries carry their id under "id", while the incoming ones use "invitationId".
  flows_->outgoing = {{{"id", "i1"}, {"email", "c@x"}}};
  runUntilComplete(flows_->revokeInvitation(flows_->outgoing[0]));
  EXPECT_EQ(fake_.requestsTo("DELETE", path).size(), 1u);
  EXPECT_EQ(lastBar(), "Einladung zurückgezogen.");
  EXPECT_TRUE(flows_->outgoing.empty());

  fake_.script("DELETE", path, FakeAnswer::own(31'000ms));
  auto held = startTracked(flows_->revokeInvitation({{"id", "i1"}}));
  // One deletion is already logged from above, so the loop waits for the second before the clock
  // moves.
  testing::iterateMainContextWhile([&] { return fake_.requestsTo("DELETE", path).size() < 2; });
  clock_.advanceBy(30'000ms);
  testing::iterateMainContextUntil(&held->done);
  EXPECT_EQ(lastBar(), "Zeitüberschreitung (30s) beim Zurückziehen. Bitte erneut versuchen.");
}

// A shared vault of u1 with the slots of u2 and u3, who joined elsewhere; the cloud lists u2
// with a key and u3 without.
class MemberRemovalTest : public InvitationFlowsTest {
 protected:
  // The vault must be shared before slots can be added for other members. The flows are then built
  // anew, which empties their lists, so the members are assigned last.
  void SetUp() override {
    InvitationFlowsTest::SetUp();
    share();
    addSlotsOfMembersWhoJoinedElsewhere({"u2", "u3"}, "@x");
    makeFlows();
    members_.setMembers(vaultId(),
                        testing::FakeSharedVaultRoutes::membersAnswer(
                            {{{"userId", "u1"},
                              {"email", "anna@example.de"},
                              {"role", "owner"},
                              {"memberPublicKey", u1_.publicKey}},
                             {{"userId", "u2"},
                              {"email", "u2@x"},
                              {"role", "editor"},
                              {"memberPublicKey", u2_.publicKey}},
                             {{"userId", "u3"}, {"email", "u3@x"}, {"role", "editor"}}}));
    // The address of u2 is b@x here but u2@x at the cloud, and u3 has none here. The bar texts
    // thereby reveal which list a flow took an address from.
    flows_->members = {{{"userId", "u2"}, {"email", "b@x"}}, {{"userId", "u3"}}};
  }
  // Takes the segment already percent-encoded and puts it into the path unchanged.
  std::string memberPath(const std::string& segment) const {
    return vaultPathAtCloud() + "/members/" + segment;
  }
  std::string rotatePath() const { return vaultPathAtCloud() + "/rotate-key"; }

  X25519KeyPair u1_ = generateX25519KeyPair();
  X25519KeyPair u2_ = generateX25519KeyPair();
  const json u2 = {{"userId", "u2"}, {"email", "b@x"}};
};

TEST_F(MemberRemovalTest, RemovalIsFollowedByTheRotationAndNamesTheMembersLeftWithoutKey) {
  auto started = startTracked(flows_->removeVaultMember(u2));
  // Stops at the first bar, while the task still has its second one to show.
  testing::iterateMainContextWhile([&] { return bars().empty(); });
  std::vector<std::string> order;
  // Requests outside this vault, such as those of the login, are left out. The deletion has to
  // come first; the rotation then fetches the members itself and posts the new keys last.
  for (const testing::LoggedRequest& request : fake_.requests()) {
    if (request.path.starts_with(vaultPathAtCloud())) {
      order.push_back(request.method + " " + request.path);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"DELETE " + memberPath("u2"),
                                             "GET " + vaultPathAtCloud() + "/members",
                                             "POST " + rotatePath()}));
  EXPECT_EQ(bars(), std::vector<std::string>{"b@x entfernt und Schlüssel rotiert."});
  ASSERT_EQ(flows_->members.size(), 1u);
  EXPECT_EQ(flows_->members[0]["userId"], "u3");

  // The warning follows once the success bar has had its time.
  clock_.advanceBy(3999ms);
  // Fixes the pause at exactly 4 s: after 3,999 ms the task is still waiting, and one millisecond
  // later it may go on.
  EXPECT_FALSE(started->done);
  clock_.advanceBy(1ms);
  testing::iterateMainContextUntil(&started->done);
  // The cloud gave no public key for u3, so the new vault key could not be wrapped for that
  // member. The address comes from the cloud's list, as the screen's has none.
  EXPECT_EQ(lastBar(), "Ohne neuen Schlüssel: u3@x — bitte erneut einladen.");
}

TEST_F(MemberRemovalTest, AFailedRotationSaysItWillBeCaughtUp) {
  // Only the rotation fails. The removal before it stands, so the text reports both: the member is
  // gone and the rotation is still owed.
  fake_.script("POST", rotatePath(), FakeAnswer::with(500));
  runUntilComplete(flows_->removeVaultMember(u2));
  EXPECT_EQ(lastBar(), "b@x entfernt. Schlüssel-Rotation nicht abgeschlossen: " +
                           cloud::cloudStatusMessage(500, false) +
                           ". Wird beim nächsten Öffnen nachgeholt.");
}

TEST_F(MemberRemovalTest, AHeldRemovalTimesOutAndTheOwnAccountIsNeverRemoved) {
  fake_.script("DELETE", memberPath("u2"), FakeAnswer::own(31'000ms));
  auto held = startTracked(flows_->removeVaultMember(u2));
  finishAfterTheLimit(held, "DELETE", memberPath("u2"));
  EXPECT_EQ(lastBar(), "Zeitueberschreitung (30s) beim Entfernen. Bitte erneut versuchen.");
  // Without a confirmed removal no rotation may start.
  EXPECT_TRUE(fake_.requestsTo("POST", rotatePath()).empty());

  // Counts requests of every kind, because the own id has to be turned away before anything is
  // sent.
  const size_t requestsBefore = fake_.requests().size();
  runUntilComplete(flows_->removeVaultMember({{"userId", "u1"}, {"email", "anna@example.de"}}));
  EXPECT_EQ(fake_.requests().size(), requestsBefore);

  // The user id must stay one path segment, so a/b has to arrive as a%2Fb; a bare slash would
  // address another route. Reaching the end of the loop is the check itself.
  auto encoded = startTracked(flows_->removeVaultMember({{"userId", "a/b"}, {"email", "ab@x"}}));
  testing::iterateMainContextWhile(
      [&] { return fake_.requestsTo("DELETE", memberPath("a%2Fb")).empty(); });
}

TEST_F(InvitationFlowsTest, ThePendingCountFollowsTheCloudAndIsAnnouncedOnlyWhenItChanges) {
  int announced = 0;
  // The listener writes to the counter by reference; the subscription is declared after the
  // counter and so is destroyed before it.
  platform::Subscription watch = sync_.addListener([&] { ++announced; });
  invitations_.setPending(
      json::array({{{"invitationId", "1"}}, {{"invitationId", "2"}}, {{"invitationId", "3"}}}));
  runUntilComplete(refreshPendingInvitations(sync_));
  EXPECT_EQ(sync_.pendingInvitationCount(), 3);
  EXPECT_EQ(announced, 1);
  // The cloud still reports three, so the listeners must hear nothing.
  runUntilComplete(refreshPendingInvitations(sync_));
  EXPECT_EQ(announced, 1);

  fake_.script("GET", "/api/invitations/pending", FakeAnswer::with(403));
  ::testing::internal::CaptureStderr();
  runUntilComplete(refreshPendingInvitations(sync_));
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("refreshPendingInvitations failed: PellixCloudException"), std::string::npos)
      << log;
  // Searches on from just behind the first "failed", so a second report of the same failure would
  // be found.
  EXPECT_EQ(log.find("refreshPendingInvitations failed", log.find("failed") + 1),
            std::string::npos);
  // A refused request keeps the last known count instead of dropping it to 0, and announces
  // nothing.
  EXPECT_EQ(sync_.pendingInvitationCount(), 3);
  EXPECT_EQ(announced, 1);

  useDrive();
  // The switch may notify the listeners on its own, so the counter restarts and measures the
  // refresh alone. Going from 3 to 0 is one change and gives one announcement.
  announced = 0;
  runUntilComplete(refreshPendingInvitations(sync_));
  EXPECT_EQ(sync_.pendingInvitationCount(), 0);
  EXPECT_EQ(announced, 1);
}

}  // namespace
}  // namespace brimlode::sharing
