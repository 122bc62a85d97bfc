/*
 * Runs the cloud client against a fake server, an in-memory store and a clock that the tests
 * advance by hand, and checks how requests, token refresh, retries and the stored session work
 * together. A typical test signs in, scripts the next answers for a path, starts a request as a
 * tracked task and waits until the fake has logged it before moving the clock, since timeouts and
 * retry waits hang on that clock. Results are then read from the tracked answer, the request log
 * and the keys left in the store. The table of error messages needs none of this and runs without
 * a server.
 */
#include "cloud/cloud_api_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cloud/cloud_messages.h"
#include "tests/fakes/fake_cloud_test.h"

namespace brimlode::cloud {
namespace {

using namespace std::chrono_literals;
using testing::FakeAnswer;
using testing::FakePellixCloud;
using testing::readText;
using testing::writeText;

// gtest builds the fixture anew for each test, and client_ with it, so every test begins with a
// client that has not signed in. Tests that need a second session or another host make their own
// client beside it.
class CloudApiClientTest : public testing::FakeCloudTest {
 protected:
  void SetUp() override {
    FakeCloudTest::SetUp();
    // The probe answers with the user of the calling session, so a body like {"user":"u1"} also
    // shows that the fake recognised the bearer. PATCH is left out here and routed by the one test
    // that uses it.
    for (const char* method : {"GET", "PUT", "POST", "DELETE"}) {
      fake_.route(method, "/api/probe", [](const testing::FakeRequest& request) {
        return FakePellixCloud::json(200, {{"user", request.userId}});
      });
    }
  }

  // Keeps the order of the fake's log. A request without the header still takes its place, as an
  // empty string, so the length of the list is also the number of requests sent.
  std::vector<std::string> authorizations(const std::string& method, const std::string& path) {
    std::vector<std::string> seen;
    for (const testing::LoggedRequest& request : fake_.requestsTo(method, path)) {
      seen.push_back(FakePellixCloud::header(request, "Authorization").value_or(""));
    }
    return seen;
  }

  std::unique_ptr<CloudApiClient> client_ = makeClient();
};

// Both requests must meet their 401 while one refresh is still under way. The second has to join
// that refresh: one of its own would show up as a second POST in the log.
TEST_F(CloudApiClientTest, TwoRequestsAnswered401ShareOneRefreshAndAreSentOnceMore) {
  signIn(*client_, store_, "a1", "r1");
  fake_.expireAccessToken("a1");
  fake_.script("POST", "/api/auth/refresh", FakeAnswer::own(300ms));

  auto first = testing::startTracked(client_->get("/probe"));
  auto second = testing::startTracked(client_->get("/probe"));
  // The clock may move only after both GETs and the refresh are logged. If the refresh were
  // answered earlier, the second request could go out with the new token and the sharing would not
  // be tested.
  waitUntil([&] {
    return fake_.refreshCount() == 1 && fake_.requestsTo("GET", "/api/probe").size() == 2;
  });
  clock_.advanceBy(300ms);
  waitFor(first);
  waitFor(second);

  ASSERT_EQ(first->failure(), "");
  ASSERT_EQ(second->failure(), "");
  EXPECT_EQ(first->value->status, 200);
  EXPECT_EQ(second->value->status, 200);
  std::vector<testing::LoggedRequest> refreshes = fake_.requestsTo("POST", "/api/auth/refresh");
  ASSERT_EQ(refreshes.size(), 1u);
  EXPECT_EQ(refreshes[0].body, R"({"refreshToken":"r1"})");
  // The refresh names its session by the token in the body alone; the expired bearer is not sent
  // along.
  EXPECT_EQ(FakePellixCloud::header(refreshes[0], "Authorization"), std::nullopt);
  EXPECT_EQ(FakePellixCloud::header(refreshes[0], "Content-Type"), "application/json");
  // The two first attempts carry the old token and the two repeats the new one, four requests in
  // all. Neither request is sent a third time.
  EXPECT_EQ(authorizations("GET", "/api/probe"),
            (std::vector<std::string>{"Bearer a1", "Bearer a1", "Bearer a2", "Bearer a2"}));
  EXPECT_EQ(readText(store_, kCloudTokenKey), "a2");
  EXPECT_EQ(readText(store_, kCloudRefreshTokenKey), "r2");
}

TEST_F(CloudApiClientTest, ARefusedRefreshSignsOutAndAnOutageKeepsTheSession) {
  struct Case {
    std::string name;
    FakeAnswer refresh;
    bool signedOut;
  };
  // A session ends only when the server clearly turns the refresh down: by a 401, or by a 200
  // whose JSON holds no usable token. A timeout, a 503, a 429 or a body that is not JSON says
  // nothing about the session, so both tokens stay for a later try.
  const std::vector<Case> cases = {
      {"401", FakeAnswer::with(401), true},
      {"hangs", FakeAnswer::hang(), false},
      {"503", FakeAnswer::with(503), false},
      {"429", FakeAnswer::with(429, R"({"code":"rate_limit_exceeded"})"), false},
      {"200 with an empty token", FakeAnswer::with(200, R"({"token":""})"), true},
      {"200 without a token", FakeAnswer::with(200, R"({"refreshToken":"x"})"), true},
      {"200 unreadable", FakeAnswer::with(200, "<html>"), false},
  };
  int row = 0;
  // Store and client are new for each row, but the fake and its request log are shared. The tokens
  // therefore differ by row, acc0 and ref0 first, then acc1 and ref1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::MemorySecureStorage store;
    std::unique_ptr<CloudApiClient> client = makeClient(store, endpoint());
    std::string access = "acc" + std::to_string(row);
    // The increment happens here, so from this line on row is the number of refreshes expected in
    // the shared log: 1 during the first case, 2 during the second.
    std::string refresh = "ref" + std::to_string(row++);
    signIn(*client, store, access, refresh);
    fake_.expireAccessToken(access);
    fake_.script("POST", "/api/auth/refresh", c.refresh);

    auto answer = testing::startTracked(client->get("/probe"));
    // The request has to be logged before the clock moves; time that passes before the refresh is
    // sent would not count towards its 30 s timeout.
    if (c.refresh.hangs) {
      waitUntil(
          [&] { return fake_.requestsTo("POST", "/api/auth/refresh").size() == size_t(row); });
      clock_.advanceBy(30s);
    }
    waitFor(answer);

    // A failed refresh is not passed on as an error. The caller gets the 401 of its own request,
    // whatever went wrong with the refresh.
    ASSERT_EQ(answer->failure(), "");
    EXPECT_EQ(answer->value->status, 401);
    EXPECT_EQ(answer->value->bodyText(), R"({"code":"token_expired"})") << "the first answer";
    // One more refresh per row, also for the hanging one and the 503: a refresh is not repeated.
    EXPECT_EQ(fake_.requestsTo("POST", "/api/auth/refresh").size(), size_t(row));
    EXPECT_EQ(client->isConnected(), !c.signedOut);
    EXPECT_EQ(client->hasRefreshToken(), !c.signedOut);
    EXPECT_EQ(readText(store, kCloudTokenKey),
              c.signedOut ? std::nullopt : std::optional<std::string>(access));
    EXPECT_EQ(readText(store, kCloudRefreshTokenKey),
              c.signedOut ? std::nullopt : std::optional<std::string>(refresh));
  }
}

TEST_F(CloudApiClientTest, ARefreshTokenGivenAsTextIsTakenAsItIs) {
  signIn(*client_, store_, "a1", "r1");
  fake_.expireAccessToken("a1");
  // The scripted answer hands out a9, so the fake must already know that session, or the repeated
  // probe would be refused as well.
  fake_.addSession("u1", "a9", "r9");
  fake_.script("POST", "/api/auth/refresh",
               FakeAnswer::with(200, R"({"token":"a9","refreshToken":"r9"})"));

  platform::HttpResponse answer = testing::runUntilComplete(client_->get("/probe"));

  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(authorizations("GET", "/api/probe"),
            (std::vector<std::string>{"Bearer a1", "Bearer a9"}));
  EXPECT_EQ(readText(store_, kCloudTokenKey), "a9");
  EXPECT_EQ(readText(store_, kCloudRefreshTokenKey), "r9");
}

TEST_F(CloudApiClientTest, ConnectionFailuresAreTriedThreeTimesWithGrowingWaits) {
  signIn(*client_, store_, "a1", "r1");
  // Two resets are scripted for three attempts; the third request finds no script left and gets
  // the answer of the probe route.
  fake_.script("GET", "/api/probe", FakeAnswer::reset());
  fake_.script("GET", "/api/probe", FakeAnswer::reset());

  auto answer = testing::startTracked(client_->get("/probe"));
  std::chrono::milliseconds firstWait = passRetryWait();
  std::chrono::milliseconds secondWait = passRetryWait();
  waitFor(answer);

  ASSERT_EQ(answer->failure(), "");
  EXPECT_EQ(answer->value->status, 200);
  // A reset takes no time on the test clock, so the logged time of a request is also the time of
  // its failure. That is why the waits can be recomputed exactly from the log.
  std::vector<testing::LoggedRequest> sent = fake_.requestsTo("GET", "/api/probe");
  ASSERT_EQ(sent.size(), 3u);
  // The lower bound doubles from one attempt to the next and the spread adds up to half of it: 200
  // to 300 ms, then 400 to 600 ms.
  EXPECT_GE(firstWait, 200ms);
  EXPECT_LE(firstWait, 300ms);
  EXPECT_GE(secondWait, 400ms);
  EXPECT_LE(secondWait, 600ms);
  // The waits follow from the time of each failure, to the millisecond.
  EXPECT_EQ(sent[1].timeMicros - sent[0].timeMicros, retryDelayMs(0, sent[0].timeMicros) * 1000);
  // The second wait takes attempt index 1 and the time of the second failure, not that of the
  // first. The factor 1000 turns milliseconds into the microseconds of the log.
  EXPECT_EQ(sent[2].timeMicros - sent[1].timeMicros, retryDelayMs(1, sent[1].timeMicros) * 1000);
}

// For attempt 0 the product is 0 and the time alone decides: 0x8000 is half of 65535, so 200 + 50
// = 250, and 0x10000 has no low bits, so 200. For attempt 1 the low 16 bits of the product are
// 0x79B1, or 31153: 400 + 200 * 31153 / 65535 is about 495. A time of 0x79B1 cancels them and
// leaves 400, while 0xFFFF gives 504.9, rounded to 505.
TEST_F(CloudApiClientTest, TheWaitFormulaSpreadsByTheTimeAndStaysInItsBounds) {
  struct Case {
    int attempt;
    int64_t micros;
    int64_t wait;
  };
  // r = ((n * 2654435761 mod 2^32) XOR (t mod 2^32)) AND 0xFFFF, over 65535.
  const std::vector<Case> cases = {
      {0, 0, 200}, {0, 0xFFFF, 300}, {0, 0x10000, 200}, {0, 0x8000, 250},
      {1, 0, 495}, {1, 0xFFFF, 505}, {1, 0x79B1, 400},  {1, 1LL << 32, 495},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(retryDelayMs(c.attempt, c.micros), c.wait) << c.attempt << " " << c.micros;
  }
}

TEST_F(CloudApiClientTest, ReadsRetryTimeOutsWritesFailAtOnce) {
  signIn(*client_, store_, "a1", "r1");

  // A GET that times out twice and then gets its answer.
  fake_.script("GET", "/api/probe", FakeAnswer::hang());
  fake_.script("GET", "/api/probe", FakeAnswer::hang());
  auto read = testing::startTracked(client_->get("/probe"));
  // Each round needs this order: the request is logged, 30 s pass so that it times out, then the
  // retry wait passes. After two rounds the third GET meets the probe route and succeeds.
  for (size_t sent = 1; sent <= 2; ++sent) {
    waitUntil([&] { return fake_.requestsTo("GET", "/api/probe").size() == sent; });
    clock_.advanceBy(30s);
    passRetryWait();
  }
  waitFor(read);
  ASSERT_EQ(read->failure(), "");
  EXPECT_EQ(read->value->status, 200);
  EXPECT_EQ(fake_.requestsTo("GET", "/api/probe").size(), 3u);

  // A PUT reset three times gives the connection failure.
  for (int i = 0; i < 3; ++i) fake_.script("PUT", "/api/probe", FakeAnswer::reset());
  // A reset is retried for a write too. Three attempts have two waits between them, and the third
  // failure is handed to the caller.
  auto reset = testing::startTracked(client_->put("/probe", {{"a", 1}}));
  passRetryWait();
  passRetryWait();
  waitFor(reset);
  EXPECT_TRUE(reset->failure().starts_with("SocketException")) << reset->failure();
  EXPECT_EQ(fake_.requestsTo("PUT", "/api/probe").size(), 3u);

  // A hanging PUT times out at 30 s and is not sent again.
  fake_.script("PUT", "/api/probe", FakeAnswer::hang());
  auto hanging = testing::startTracked(client_->put("/probe", {{"a", 2}}));
  // The log still holds the three PUTs that were reset, so the hanging one is the fourth.
  waitUntil([&] { return fake_.requestsTo("PUT", "/api/probe").size() == 4u; });
  // Stops 1 ms short of the limit. Draining the main context lets a timeout that fired too early
  // show itself before done is checked.
  clock_.advanceBy(29'999ms);
  testing::drainMainContext();
  EXPECT_FALSE(hanging->done);
  clock_.advanceBy(1ms);
  waitFor(hanging);
  EXPECT_TRUE(hanging->failure().starts_with("TimeoutException")) << hanging->failure();
  EXPECT_EQ(fake_.requestsTo("PUT", "/api/probe").size(), 4u);
  // No timer left means that no retry wait is running either, so the count of four PUTs cannot
  // still grow.
  EXPECT_EQ(clock_.pendingTimerCount(), 0u);
}

TEST_F(CloudApiClientTest, ARefusedCertificateIsNotTriedAgain) {
  FakePellixCloud impostor(certificates_->selfSigned.certificateAndKeyPem, clock_, clock_);
  // The impostor knows the token, so nothing but its self-signed certificate can make the requests
  // fail.
  impostor.addSession("u1", "a1", "r1");
  writeText(store_, kCloudTokenKey, "a1");
  std::unique_ptr<CloudApiClient> client = makeClient(store_, endpointOn(impostor.host()));

  // The probe of the session load fails at the handshake: the session stays, offline.
  testing::runUntilComplete(client->loadSession());
  // Stops the test here if the session was dropped, because a signed-out client refuses the probe
  // itself and never gets as far as the handshake.
  ASSERT_TRUE(client->isConnected());
  auto answer = testing::startTracked(client->get("/probe"));
  waitFor(answer);

  EXPECT_TRUE(answer->failure().starts_with("HandshakeException")) << answer->failure();
  EXPECT_TRUE(impostor.requests().empty());
  EXPECT_EQ(clock_.pendingTimerCount(), 0u) << "no wait for another attempt";
}

// A known code in the JSON body decides the text, even on login: a 409 with email_taken keeps its
// own message, while a bare 409 on login reads as a failed sign-in. An unknown code, a code that
// is not a string, a body that is no object or no JSON, and an empty body all fall back to the
// status. A status without a text of its own, such as 418 or 200, is shown as a number.
TEST(CloudMessagesTest, KnownCodesFirstThenTheStatus) {
  struct Case {
    int status;
    std::string body;
    bool isLogin;
    std::string message;
  };
  const std::vector<Case> cases = {
      {409, R"({"code":"email_taken"})", false, "Diese E-Mail-Adresse wird bereits verwendet."},
      {409, R"({"code":"email_taken"})", true, "Diese E-Mail-Adresse wird bereits verwendet."},
      {401, R"({"code":"invalid_credentials"})", true, "Ungültige Anmeldedaten."},
      {429, R"({"code":"rate_limit_exceeded"})", false,
       "Zu viele Anfragen. Bitte später erneut versuchen."},
      {423, R"({"code":"account_locked"})", true,
       "Konto vorübergehend gesperrt. Bitte später erneut versuchen."},
      {401, R"({"code":"token_expired"})", false, "Sitzung abgelaufen. Bitte erneut anmelden."},
      {500, R"({"code":"server_error"})", false, "Server-Fehler. Bitte später erneut versuchen."},
      {418, "", false, "Server-Fehler (Status: 418)"},
      {503, "", false, "Server-Fehler. Bitte später erneut versuchen."},
      {401, "", false, "Nicht autorisiert."},
      {401, "", true, "Ungültige Anmeldedaten."},
      {409, "", false, "Konflikt mit aktuellem Zustand."},
      {409, "", true, "Anmeldung fehlgeschlagen."},
      {404, "<html>", false, "Nicht gefunden."},
      {429, R"({"code":"nope"})", false, "Zu viele Anfragen. Bitte später erneut versuchen."},
      {400, R"(["code"])", false, "Ungültige Anfrage."},
      {403, R"({"code":7})", false, "Zugriff verweigert."},
      {200, "", true, "Server-Fehler (Status: 200)"},
  };
  for (const Case& c : cases) {
    platform::HttpResponse response{.status = c.status, .body = {c.body.begin(), c.body.end()}};
    EXPECT_EQ(cloudErrorMessage(response, c.isLogin), c.message) << c.status << " " << c.body;
  }
}

TEST_F(CloudApiClientTest, WithoutARefreshTokenOrOnTheProbeA401ComesBackAsItIs) {
  // Only an access token: the 401 is the answer, no refresh.
  writeText(store_, kCloudTokenKey, "a1");
  // The fake has a refresh token for this session but the client was given none, so the later 401
  // leaves it nothing to refresh with.
  fake_.addSession("u1", "a1", "r1");
  testing::runUntilComplete(client_->loadSession());
  fake_.expireAccessToken("a1");
  platform::HttpResponse answer = testing::runUntilComplete(client_->get("/probe"));
  EXPECT_EQ(answer.status, 401);

  // The probe never refreshes.
  platform::MemorySecureStorage store;
  std::unique_ptr<CloudApiClient> client = makeClient(store, endpoint());
  signIn(*client, store, "a5", "r5");
  fake_.expireAccessToken("a5");
  // This client does hold a refresh token. verifySession still returns the bare 401; it is
  // loadSession that refreshes after a refused probe.
  EXPECT_EQ(testing::runUntilComplete(client->verifySession()).status, 401);
  EXPECT_EQ(fake_.refreshCount(), 0);
}

TEST_F(CloudApiClientTest, SignedOutTheSessionVerbsRefuseBeforeAnyRequest) {
  // get and del share one signature and fit in a loop over member pointers; put also takes a body
  // and is checked separately below.
  for (auto request : {&CloudApiClient::get, &CloudApiClient::del}) {
    auto answer = testing::startTracked((client_.get()->*request)("/probe"));
    waitFor(answer);
    EXPECT_EQ(answer->failure(), "PellixCloudException: Nicht bei Pellix Cloud angemeldet.");
  }
  auto put = testing::startTracked(client_->put("/probe", {{"a", 1}}));
  waitFor(put);
  EXPECT_EQ(put->failure(), "PellixCloudException: Nicht bei Pellix Cloud angemeldet.");
  EXPECT_TRUE(fake_.requests().empty());
}

TEST_F(CloudApiClientTest, VerbsSendTheirBodyInOrderWithTheBearer) {
  signIn(*client_, store_, "a1", "r1");
  // ordered_json keeps the order of insertion, z before a. A plain nlohmann::json sorts its keys
  // and would send a first.
  nlohmann::ordered_json body = {{"z", 1}, {"a", "zwei"}};
  EXPECT_EQ(testing::runUntilComplete(client_->post("/probe", body)).bodyText(),
            R"({"user":"u1"})");
  testing::runUntilComplete(client_->put("/probe", body));
  testing::runUntilComplete(client_->del("/probe"));
  EXPECT_EQ(fake_.requestsTo("POST", "/api/probe").at(0).body, R"({"z":1,"a":"zwei"})");
  EXPECT_EQ(fake_.requestsTo("PUT", "/api/probe").at(0).body, R"({"z":1,"a":"zwei"})");
  EXPECT_EQ(authorizations("DELETE", "/api/probe"), std::vector<std::string>{"Bearer a1"});
  // The default vault has a path of its own; any other id goes under /vaults/.
  EXPECT_EQ(CloudApiClient::vaultPath("default"), "/vault");
  EXPECT_EQ(CloudApiClient::vaultPath("V1"), "/vaults/V1");
}

TEST_F(CloudApiClientTest, AnUnreachableStoreNeverFailsTheSessionOperations) {
  signIn(*client_, store_, "a1", "r1");
  store_.setAvailable(false);
  ::testing::internal::GetCapturedStderr();
  ::testing::internal::CaptureStderr();
  // Deleting the keys fails here, yet logout completes and the client counts as signed out,
  // because its state in memory is cleared regardless.
  testing::runUntilComplete(client_->logout());
  EXPECT_FALSE(client_->isLoggedIn());
  auto load = testing::startTracked(client_->loadSession());
  waitFor(load);
  EXPECT_EQ(load->failure(),
            "PellixCloudException: Nicht angemeldet. Bitte zuerst bei Pellix Cloud anmelden.");
  // Reading the capture also ends it, and gtest allows only one at a time, so a new one is started
  // right after.
  std::string log = ::testing::internal::GetCapturedStderr();
  ::testing::internal::CaptureStderr();
#ifdef BRIMLODE_DEBUG_LOG
  EXPECT_NE(log.find("SecureStorage delete failed for key pellix_cloud_token."), std::string::npos);
  EXPECT_NE(log.find("SecureStorage read failed for key pellix_cloud_user_id."), std::string::npos);
#endif
  // A failed write is reported as false, not thrown.
  EXPECT_FALSE(testing::runUntilComplete(client_->secureWrite(kCloudEmailKey, "x")));
}

TEST_F(CloudApiClientTest, PatchGoesThroughTheGivenClient) {
  fake_.route(
      "PATCH", "/api/probe",
      [](const testing::FakeRequest& request) {
        return FakePellixCloud::json(200, {{"got", request.logged.body}});
      },
      false);
  // No test step signs in before this call: httpPatch takes the bare HTTP client, a full URL and
  // its own headers, so the session check of the verbs does not apply.
  platform::HttpResponse answer = testing::runUntilComplete(
      httpPatch(client_->httpClient(), endpoint().apiUrl("/probe"), {{"X-Probe", "1"}}, "teil"));
  EXPECT_EQ(answer.bodyText(), R"({"got":"teil"})");
  EXPECT_EQ(FakePellixCloud::header(fake_.requestsTo("PATCH", "/api/probe").at(0), "X-Probe"), "1");
}

TEST_F(CloudApiClientTest, LoadingTheSessionFromTheStore) {
  // Only a refresh token: the probe goes without a bearer, the refresh signs in.
  fake_.addSession("u1", "a1", "r1");
  writeText(store_, kCloudRefreshTokenKey, "r1");
  testing::runUntilComplete(client_->loadSession());
  EXPECT_TRUE(client_->isConnected());
  // One probe only, with no bearer. After the refresh the session is accepted without a second
  // probe.
  EXPECT_EQ(authorizations("GET", "/api/auth/verify"), std::vector<std::string>{""});
  EXPECT_EQ(readText(store_, kCloudTokenKey), "a2");

  // Nothing stored.
  platform::MemorySecureStorage empty;
  std::unique_ptr<CloudApiClient> none = makeClient(empty, endpoint());
  auto nothing = testing::startTracked(none->loadSession());
  waitFor(nothing);
  EXPECT_EQ(nothing->failure(),
            "PellixCloudException: Nicht angemeldet. Bitte zuerst bei Pellix Cloud anmelden.");
  EXPECT_FALSE(none->isLoggedIn());

  // An access token alone that the server refuses: only the token key goes.
  platform::MemorySecureStorage expired;
  writeText(expired, kCloudTokenKey, "old");
  writeText(expired, kCloudEmailKey, "a@b.de");
  writeText(expired, kCloudUserIdKey, "u1");
  std::unique_ptr<CloudApiClient> stale = makeClient(expired, endpoint());
  auto refused = testing::startTracked(stale->loadSession());
  waitFor(refused);
  EXPECT_EQ(refused->failure(), "PellixCloudException: Sitzung abgelaufen. Bitte erneut anmelden.");
  EXPECT_FALSE(stale->isLoggedIn());
  // Email and user id outlive an expired session, unlike a sign-out, which empties the store.
  EXPECT_EQ(
      testing::readAllTexts(expired),
      (std::map<std::string, std::string>{{kCloudEmailKey, "a@b.de"}, {kCloudUserIdKey, "u1"}}));

  // No server to be reached: the session stays signed in, offline.
  platform::MemorySecureStorage offline;
  writeText(offline, kCloudTokenKey, "a7");
  writeText(offline, kCloudRefreshTokenKey, "r7");
  writeText(offline, kCloudPendingEmailKey, "neu@b.de");
  std::unique_ptr<CloudApiClient> away =
      makeClient(offline, endpointOn("localhost:" + std::to_string(testing::closedLoopbackPort())));
  // Nothing listens on the port, so the probe fails three times with two waits between. The load
  // then ends without an error and trusts the stored tokens.
  auto unreachable = testing::startTracked(away->loadSession());
  passRetryWait();
  passRetryWait();
  waitFor(unreachable);
  EXPECT_EQ(unreachable->failure(), "");
  EXPECT_TRUE(away->isConnected());
  // Loading also moves a pending email to the regular key and deletes the pending one, even when
  // the server cannot be reached.
  EXPECT_EQ(away->email(), "neu@b.de");
  EXPECT_EQ(readText(offline, kCloudEmailKey), "neu@b.de");
  EXPECT_EQ(readText(offline, kCloudPendingEmailKey), std::nullopt);
}

TEST_F(CloudApiClientTest, SigningOutClearsTheFiveKeysWhateverTheServerSays) {
  struct Case {
    std::string name;
    bool reachable;
  };
  for (const Case& c : std::vector<Case>{{"500", true}, {"closed port", false}}) {
    SCOPED_TRACE(c.name);
    platform::MemorySecureStorage store;
    std::unique_ptr<CloudApiClient> client = makeClient(store, endpoint());
    signIn(*client, store, "a-" + c.name, "r-" + c.name);
    // With the two tokens written by signIn, these three make up the five keys.
    for (const char* key : {kCloudEmailKey, kCloudUserIdKey, kCloudPendingEmailKey}) {
      writeText(store, key, "x");
    }
    if (c.reachable) {
      fake_.script("POST", "/api/auth/logout", FakeAnswer::with(500));
    } else {
      // The new client shares the store but starts without a session, so it has to load the stored
      // one first. That costs two retry waits, and the logout below costs two more.
      client = makeClient(store,
                          endpointOn("localhost:" + std::to_string(testing::closedLoopbackPort())));
      auto loaded = testing::startTracked(client->loadSession());
      passRetryWait();
      passRetryWait();
      waitFor(loaded);
    }

    auto out = testing::startTracked(client->logout());
    if (!c.reachable) {
      passRetryWait();
      passRetryWait();
    }
    waitFor(out);

    EXPECT_EQ(out->failure(), "");
    EXPECT_FALSE(client->isLoggedIn());
    EXPECT_FALSE(client->hasAccessToken());
    EXPECT_TRUE(testing::readAllTexts(store).empty());
  }
  // Only the first row reaches the fake. Its single entry shows that the 500 was not retried and
  // that the request went out with the token before it was cleared.
  EXPECT_EQ(authorizations("POST", "/api/auth/logout"), std::vector<std::string>{"Bearer a-500"});
}

}  // namespace
}  // namespace brimlode::cloud
