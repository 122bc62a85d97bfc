// The controllers of "Notfall-Einladungen" and of the tab "Notfall", the error texts of the
// emergency screens and their dialogs' fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/records/exceptions.h"
#include "platform/http/http_exceptions.h"
#include "sharing/emergency_contact_forms.h"
#include "sharing/emergency_error.h"
#include "sharing/emergency_invitations_screen.h"
#include "sharing/recovery_status_screen.h"
#include "tests/sharing/emergency_screen_test.h"
#include "tests/support/loopback_https_server.h"

namespace brimlode::sharing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::FakeAnswer;
using testing::runUntilComplete;

constexpr char kInvitations[] = "/api/emergency/invitations";

TEST(EmergencyErrorTextTest, ServiceFailuresShowTheirMessageTransportFailuresTheConnectionText) {
  const std::string noConnection = "Keine Verbindung zum Server. Bitte Internet prüfen.";
  const std::string failed = "Aktion fehlgeschlagen. Bitte erneut versuchen.";
  // Exception pointers let unrelated exception types share one table. The emergency exceptions
  // carry a text meant for the user and show it unchanged; transport exceptions get the connection
  // text, and the remaining types get the general one, so "tag" or "x" never appears on screen.
  const std::vector<std::pair<std::exception_ptr, std::string>> failures = {
      {std::make_exception_ptr(core::EmergencyServiceException("Alle Share-Slots sind bereits "
                                                               "vergeben.")),
       "Alle Share-Slots sind bereits vergeben."},
      {std::make_exception_ptr(core::EmergencyNetworkException("Zeitüberschreitung")),
       "Zeitüberschreitung"},
      {std::make_exception_ptr(platform::SocketException("refused")), noConnection},
      {std::make_exception_ptr(platform::ClientException("closed")), noConnection},
      {std::make_exception_ptr(platform::HandshakeException("pin")), noConnection},
      {std::make_exception_ptr(core::VaultCryptoException("tag")), failed},
      {std::make_exception_ptr(std::runtime_error("x")), failed},
  };
  for (const auto& [failure, text] : failures) EXPECT_EQ(emergencyErrorText(failure), text);
  EXPECT_EQ(emergencyErrorText(std::string("Ungültige E-Mail.")), "Ungültige E-Mail.");
  // For plain strings a leading "Exception: " is cut off. A text that names a transport exception,
  // like the one below, is replaced by the connection text as a whole.
  EXPECT_EQ(emergencyErrorText(std::string("Exception: Tresor muss entsperrt sein.")),
            "Tresor muss entsperrt sein.");
  EXPECT_EQ(emergencyErrorText(std::string("Exception: HandshakeException: bad")), noConnection);
}

TEST(EmergencyContactFormsTest, OnlyWholeNumbersPassTheDialogs) {
  EXPECT_EQ(std::get<int64_t>(readWaitHoursField(" 72 ")), 72);
  // The field checks only that the text is a whole number. 200 passes here although the service
  // refuses waiting times above 168.
  EXPECT_EQ(std::get<int64_t>(readWaitHoursField("200")), 200);
  // The result is a variant: a number on success, otherwise the message to show. Empty text counts
  // as no number.
  for (const char* text : {"abc", "", "7.5", "12h", "++3"}) {
    EXPECT_EQ(std::get<std::string>(readWaitHoursField(text)), "Bitte eine ganze Zahl eingeben.")
        << text;
  }
  // One unreadable number is enough to give no fields at all. Range and e-mail checks are a
  // separate step, done by emergencyContactFieldsError().
  EXPECT_FALSE(readEmergencyContactFields("a@b", "x", "3"));
  EXPECT_FALSE(readEmergencyContactFields("a@b", "2", ""));
  std::optional<EmergencyContactFields> fields = readEmergencyContactFields(" a@b ", "2", " 3");
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->email, "a@b");
  EXPECT_EQ(emergencyContactFieldsError(*fields), std::nullopt);
  EXPECT_EQ(emergencyContactFieldsError({"", 1, 1}), "Ungültige E-Mail.");
  // Both numbers must be at least 1, and a threshold equal to n, as in 5 of 5, is allowed.
  EXPECT_EQ(emergencyContactFieldsError({"a@b", 0, 1}), "Ungültige Threshold/N.");
  EXPECT_EQ(emergencyContactFieldsError({"a@b", 1, 0}), "Ungültige Threshold/N.");
  EXPECT_EQ(emergencyContactFieldsError({"a@b", 5, 5}), std::nullopt);
}

class EmergencyInvitationsScreenTest : public testing::EmergencyScreenTest {
 protected:
  // The token comes from a callback that asks sync_ when it is called, so the screen works with
  // the current sign-in state and not with one captured at construction.
  std::unique_ptr<EmergencyInvitationsScreen> screenOn(const cloud::CloudEndpoint& on) {
    return std::make_unique<EmergencyInvitationsScreen>(
        context_.context(), std::make_unique<CloudEmergencyInvitations>(
                                EmergencyService::create(on, clock_, preferences_),
                                [this] { return emergencyAccessToken(sync_); }));
  }
};

TEST_F(EmergencyInvitationsScreenTest, TheListItsFailuresAndTheOfflineView) {
  signInToCloud();
  // One screen runs through all cases, so each load must replace what the previous one left:
  // "refused" has to clear the owners found by "two", and only "reset" may set the offline flag.
  auto screen = screenOn(endpoint());
  struct Case {
    std::string name;
    FakeAnswer answer;
    std::optional<std::string> error;
    bool offline;
    std::vector<std::string> owners;
  };
  // An invitation without "ownerEmail" is still listed, as "?". A 404 page means that a server
  // answered, so it is an error but not offline.
  const std::vector<Case> cases = {
      {"empty",
       FakeAnswer::with(200, R"({"success":true,"data":{"invitations":[]}})"),
       std::nullopt,
       false,
       {}},
      {"two",
       FakeAnswer::with(200, R"({"success":true,"data":{"invitations":[
         {"ownerEmail":"carla@example.de"},{"id":"x"}]}})"),
       std::nullopt,
       false,
       {"carla@example.de", "?"}},
      {"refused", FakeAnswer::with(400, R"({"success":false,"error":"Nope"})"), "Nope", false, {}},
      {"no route",
       FakeAnswer::with(404, "<html><body>Not Found</body></html>"),
       "Ungültige Server-Antwort (Status 404).",
       false,
       {}},
      {"reset",
       FakeAnswer::reset(),
       "Keine Verbindung zum Server. Bitte Internet prüfen.",
       true,
       {}},
  };
  for (const Case& c : cases) {
    fake_.script("GET", kInvitations, c.answer);
    runUntilComplete(screen->loadInvitations());
    EXPECT_FALSE(screen->loading()) << c.name;
    EXPECT_EQ(screen->error(), c.error) << c.name;
    EXPECT_EQ(screen->offline(), c.offline) << c.name;
    EXPECT_EQ(screen->owners(), c.owners) << c.name;
  }
  // One request per case: a failed load is not repeated by itself.
  EXPECT_EQ(fake_.requestsTo("GET", kInvitations).size(), cases.size());
}

TEST_F(EmergencyInvitationsScreenTest, AClosedPortIsOfflineAndSignedOutNeedsTheSignIn) {
  signInToCloud();
  auto closed =
      screenOn(endpointOnHost("localhost:" + std::to_string(testing::closedLoopbackPort())));
  runUntilComplete(closed->loadInvitations());
  EXPECT_TRUE(closed->offline());
  EXPECT_EQ(closed->error(), "Keine Verbindung zum Server. Bitte Internet prüfen.");

  // With the session gone the load stops before a request, and the missing sign-in must not be
  // shown as being offline. The empty log also covers the first screen, whose port was closed.
  runUntilComplete(sync_.cloudApiClient().disconnect());
  auto signedOut = screenOn(endpoint());
  runUntilComplete(signedOut->loadInvitations());
  EXPECT_FALSE(signedOut->offline());
  EXPECT_EQ(signedOut->error(), "Bitte zuerst bei Pellix-Cloud anmelden.");
  EXPECT_TRUE(fake_.requestsTo("GET", kInvitations).empty());
}

class RecoveryStatusScreenTest : public testing::EmergencyScreenTest {
 protected:
  // The screen takes the fixture's clock, which lets a test trigger the next poll by advancing it.
  std::unique_ptr<RecoveryStatusScreen> screenWith(std::optional<std::string> token) {
    return std::make_unique<RecoveryStatusScreen>(
        context_.context(), clock_, EmergencyService::create(endpoint(), clock_, preferences_),
        std::move(token));
  }
  size_t polls() const { return fake_.requestsTo("GET", kStatus).size(); }
  // Moves the clock to just before the delay, then past it, and waits for the poll.
  void expectPollAfter(std::chrono::milliseconds delay) {
    // Two-sided check: nothing may arrive 1 ms early, and the poll must arrive at the full delay.
    // The last drain lets the screen take in the answer before the caller reads its state. Calls
    // have to follow each other directly, because any other move of the clock would use up part of
    // the next delay.
    const size_t before = polls();
    clock_.advanceBy(delay - 1ms);
    testing::drainMainContext();
    EXPECT_EQ(polls(), before) << delay.count();
    clock_.advanceBy(1ms);
    testing::iterateMainContextWhile([&] { return polls() == before; });
    testing::drainMainContext();
  }

  static constexpr char kStatus[] = "/api/emergency/recovery/rq1/status";
};

TEST_F(RecoveryStatusScreenTest, WithoutATokenStartingOnlyExplainsTheSecondDevice) {
  auto screen = screenWith(std::nullopt);
  runUntilComplete(screen->start());
  EXPECT_EQ(screen->status(), "intro");
  EXPECT_EQ(screen->notice(), RecoveryStatusScreen::kSecondDeviceNotice);
  // Without a token even the recovery request is left out.
  EXPECT_EQ(emergencyRequestCount(), 0u);
}

TEST_F(RecoveryStatusScreenTest, PollDelaysDoubleAfterFailuresUpToEightySeconds) {
  // The delay is 20 s doubled per failure and capped at the second doubling: 20, 40, 80, then 80
  // again for 3 and still for 63. The counts 64 and -1 give the base delay of 20 s.
  const std::vector<std::pair<int, int64_t>> delays = {{0, 20},  {1, 40},  {2, 80}, {3, 80},
                                                       {63, 80}, {64, 20}, {-1, 20}};
  for (const auto& [failures, seconds] : delays) {
    EXPECT_EQ(RecoveryStatusScreen::pollDelay(failures), std::chrono::seconds(seconds)) << failures;
  }
}

TEST_F(RecoveryStatusScreenTest, AnInjectedTokenRequestsPollsAndEndsWhenApproved) {
  auto screen = screenWith("a2");
  // The fake has to know the injected token "a2", which is not the one the fixture registered.
  fake_.addSession("u1", "a2", "r2");
  // Scripted answers are used up in order, one per poll: four failures, then the fake's own answer
  // (pending), then the approval.
  for (int i = 0; i < 4; ++i) fake_.script("GET", kStatus, FakeAnswer::with(500, "{}"));
  fake_.script("GET", kStatus, FakeAnswer::own());
  fake_.script("GET", kStatus,
               FakeAnswer::with(200, R"({"success":true,"data":{"status":"approved"}})"));
  runUntilComplete(screen->start());
  EXPECT_EQ(screen->status(), "pending");
  EXPECT_EQ(screen->waitHours(), 48);
  EXPECT_EQ(screen->expiresAt(), "2027-01-05T00:00:00Z");

  // The waits follow the failure count: 20 s, then 40 s after one failure, 80 s after two, three
  // and four, and 20 s again once an answer has reset the count.
  expectPollAfter(20s);
  EXPECT_EQ(screen->failures(), 1);
  EXPECT_EQ(screen->notice(), std::nullopt);
  expectPollAfter(40s);
  expectPollAfter(80s);
  // One failure stays silent; by the third the user is told that polling fails.
  EXPECT_EQ(screen->notice(), RecoveryStatusScreen::kPollFailingNotice);
  expectPollAfter(80s);
  EXPECT_EQ(screen->failures(), 4);
  expectPollAfter(80s);  // pending: the count starts again
  EXPECT_EQ(screen->failures(), 0);
  EXPECT_EQ(screen->status(), "pending");
  expectPollAfter(20s);
  // "approved" is final: no further poll is scheduled.
  EXPECT_EQ(screen->status(), "approved");
  EXPECT_FALSE(screen->pollScheduled());
  EXPECT_EQ(screen->notice(), std::nullopt);
}

TEST_F(RecoveryStatusScreenTest, ClosingTheViewStopsThePolling) {
  fake_.addSession("u1", "a2", "r2");
  auto screen = screenWith("a2");
  fake_.script("POST", "/api/emergency/recovery/request",
               FakeAnswer::with(400, R"({"success":false,"error":"Keine Kontakte"})"));
  // A refused request shows the server's text and leaves the screen at "intro", so that start()
  // can be called again. The script is used up by then, and the second call gets the fake's own
  // answer.
  runUntilComplete(screen->start());
  EXPECT_EQ(screen->notice(), "Keine Kontakte");
  EXPECT_EQ(screen->status(), "intro");

  runUntilComplete(screen->start());
  ASSERT_TRUE(screen->pollScheduled());
  screen->close();
  EXPECT_FALSE(screen->pollScheduled());
  // 200 s is more than the longest poll delay of 80 s, so a timer that survived close() would fire
  // here. The count of 0 also shows that start() itself does not poll.
  clock_.advanceBy(200s);
  testing::drainMainContext();
  EXPECT_EQ(polls(), 0u);
}

}  // namespace
}  // namespace brimlode::sharing
