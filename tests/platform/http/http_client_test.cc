/*
 * Checks the HTTP client against a scripted HTTPS server on the loopback interface, with client
 * and server on the same virtual clock. A test scripts the answers first, then either runs a
 * request to its end or starts it and moves the clock while it is in flight. Afterwards it
 * compares the outcome, a response or a named failure, with the server's log. Time limits and
 * delays pass only through advanceBy(), so a test of 30 seconds takes no real waiting.
 */
#include "platform/http/http_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/http/http_exceptions.h"
#include "tests/platform/http/https_test.h"
#include "tests/platform/http/request_outcome.h"
#include "tests/support/loopback_https_server.h"

namespace brimlode::platform {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpsServer;
using testing::RequestOutcome;
using testing::ScriptedAnswer;
using testing::TestCertificates;

class HttpClientTest : public testing::HttpsTest {
 protected:
  // A client that trusts the test root in place of the system's roots.
  std::unique_ptr<HttpClient> testRootClient() {
    return std::make_unique<HttpClient>(
        clock_, HttpClientTrust{.rootCertificatesPem = certificates_->root});
  }

  // SetUpTestSuite runs before a fixture is constructed, so certificates_ is already filled in
  // here. clock_ belongs to the base class and therefore outlives the server that uses it.
  LoopbackHttpsServer server_{certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_};
};

TEST_F(HttpClientTest, ErrorStatusesComeBackAsResponsesWithTheirBodies) {
  struct Case {
    int status;
    std::string body;
  };
  const std::vector<Case> cases = {
      {200, "{\"ok\":true}"}, {204, ""}, {404, "nicht da"}, {429, "zu viele"}, {503, "später"}};
  std::unique_ptr<HttpClient> client = testRootClient();
  for (const Case& row : cases) {
    server_.script({.status = row.status, .body = row.body, .headers = {{"X-Answer", "yes"}}});
    RequestOutcome outcome = testing::runRequest(*client, {.url = server_.url("/status")});
    // An error status is not a failure of the request: 404, 429 and 503 have to arrive with an
    // empty failure type, like 200.
    ASSERT_EQ(outcome.failureType(), "") << row.status;
    EXPECT_EQ(outcome.response->status, row.status);
    EXPECT_EQ(outcome.response->bodyText(), row.body) << row.status;
    // The server sends X-Answer and the lookup uses small letters, so header names have to match
    // in any case.
    EXPECT_EQ(outcome.response->header("x-answer"), "yes") << row.status;
  }
  // One logged request per row also shows that 429 and 503 are not retried.
  EXPECT_EQ(server_.requests().size(), cases.size());
}

TEST_F(HttpClientTest, ABodyLimitCutsOffALongerAnswerWhileItIsRead) {
  struct Case {
    std::optional<size_t> limit;
    const char* failure;
  };
  const std::string body(300'000, 'x');  // several chunks
  std::unique_ptr<HttpClient> client = testRootClient();
  // The limit is inclusive: 300,000 bytes pass under a limit of 300,000 and fail under 299,999,
  // one byte less. Without a limit the same body passes too.
  for (const Case& row :
       {Case{std::nullopt, ""}, Case{300'000, ""}, Case{299'999, "ClientException"}}) {
    server_.script({.body = body});
    RequestOutcome outcome =
        testing::runRequest(*client, {.url = server_.url("/gross"), .maxBodyBytes = row.limit});
    EXPECT_EQ(outcome.failureType(), row.failure);
    if (outcome.response) {
      EXPECT_EQ(outcome.response->bodyText(), body);
    }
  }
}

TEST_F(HttpClientTest, SendsMethodPathHeadersAndBodyAsGiven) {
  struct Case {
    HttpMethod method;
    std::string name;
    std::vector<uint8_t> body;
  };
  // The POST body holds a zero byte and 0xff, so code that stops at a terminator or expects valid
  // UTF-8 would change it and fail the comparison.
  const std::vector<Case> cases = {
      {HttpMethod::get, "GET", {}},
      {HttpMethod::post, "POST", {'{', '}', 0x00, 0xff}},
      {HttpMethod::put, "PUT", {'x'}},
      {HttpMethod::del, "DELETE", {}},
      {HttpMethod::patch, "PATCH", {'p', 'a', 't', 'c', 'h'}},
  };
  std::unique_ptr<HttpClient> client = testRootClient();
  for (const Case& row : cases) {
    // Gives each row a time of its own, so the logged time has to belong to this request and not
    // to the one before.
    clock_.advanceBy(1s);
    RequestOutcome outcome = testing::runRequest(
        *client, {.method = row.method,
                  .url = server_.url("/api/vault?id=1"),
                  .headers = {{"Content-Type", "application/json"}, {"X-Probe", row.name}},
                  .body = row.body});
    ASSERT_EQ(outcome.failureType(), "") << row.name;
    const testing::LoggedRequest& logged = server_.requests().back();
    EXPECT_EQ(logged.method, row.name);
    // The log keeps the path without the query, so ?id=1 is not part of the comparison.
    EXPECT_EQ(logged.path, "/api/vault");
    EXPECT_EQ(logged.body, std::string(row.body.begin(), row.body.end())) << row.name;
    EXPECT_EQ(logged.timeMicros, clock_.nowMicros());
    // Headers that the client adds by itself are left out. The two given ones must each appear
    // once and in the given order.
    std::vector<std::pair<std::string, std::string>> probes;
    for (const auto& header : logged.headers) {
      if (header.first == "X-Probe" || header.first == "Content-Type") probes.push_back(header);
    }
    EXPECT_EQ(probes, (std::vector<std::pair<std::string, std::string>>{
                          {"Content-Type", "application/json"}, {"X-Probe", row.name}}));
  }
}

TEST_F(HttpClientTest, AServerThatNeverAnswersEndsInATimeOutWhenTheLimitPasses) {
  std::unique_ptr<HttpClient> client = testRootClient();
  server_.script(ScriptedAnswer::none());
  std::shared_ptr<RequestOutcome> outcome =
      testing::startRequest(*client, {.url = server_.url("/slow"), .timeLimit = 30s});
  // The clock may move only after the request has reached the server, so that the time passes
  // while the client waits for the answer.
  testing::iterateMainContextWhile([&] { return server_.requests().empty(); });
  clock_.advanceBy(29'999ms);
  // Lets a time-out that came too early be delivered before `done` is checked. At 29,999 ms the
  // request must still be open, and the next millisecond completes the 30 s.
  testing::drainMainContext();
  EXPECT_FALSE(outcome->done);
  clock_.advanceBy(1ms);
  testing::iterateMainContextUntil(&outcome->done);
  EXPECT_EQ(outcome->failureType(), "TimeoutException");
  EXPECT_THROW(std::rethrow_exception(outcome->error), NetworkTimeoutError);
}

TEST_F(HttpClientTest, AnAnswerThatComesBeforeTheLimitArrives) {
  std::unique_ptr<HttpClient> client = testRootClient();
  server_.script({.status = 200, .body = "spät, aber da", .delay = 29s});
  std::shared_ptr<RequestOutcome> outcome =
      testing::startRequest(*client, {.url = server_.url("/slow"), .timeLimit = 30s});
  testing::iterateMainContextWhile([&] { return server_.requests().empty(); });
  clock_.advanceBy(29s);
  testing::iterateMainContextUntil(&outcome->done);
  ASSERT_EQ(outcome->failureType(), "");
  EXPECT_EQ(outcome->response->bodyText(), "spät, aber da");
  // The limit's timer still had one second to run when the answer came, so a count of zero shows
  // that it was cancelled.
  EXPECT_EQ(clock_.pendingTimerCount(), 0u);
}

TEST_F(HttpClientTest, AClosedPortGivesSocketException) {
  std::unique_ptr<HttpClient> client = testRootClient();
  std::string url = "https://localhost:" + std::to_string(testing::closedLoopbackPort()) + "/";
  RequestOutcome outcome = testing::runRequest(*client, {.url = url});
  EXPECT_EQ(outcome.failureType(), "SocketException");
}

TEST_F(HttpClientTest, AConnectionThatBreaksOffBeforeTheAnswerGivesSocketException) {
  std::unique_ptr<HttpClient> client = testRootClient();
  server_.script(ScriptedAnswer::hangUp());
  RequestOutcome outcome = testing::runRequest(
      *client, {.method = HttpMethod::post, .url = server_.url("/api/vault"), .body = {'x'}});
  EXPECT_EQ(outcome.failureType(), "SocketException");
  // The server has seen the POST once: a broken connection must not make the client send it again,
  // as it may already have taken effect.
  EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(HttpClientTest, AnAddressTheClientCannotUseGivesClientException) {
  std::unique_ptr<HttpClient> client = testRootClient();
  // Among these are an address without a scheme, one with a scheme other than HTTP, and one
  // without a host.
  for (const std::string url : {"", "localhost/ohne-schema", "ftp://localhost/datei", "https://"}) {
    RequestOutcome outcome = testing::runRequest(*client, {.url = url});
    EXPECT_EQ(outcome.failureType(), "ClientException") << url;
  }
}

TEST_F(HttpClientTest, WithoutRootsOfItsOwnTheClientTrustsOnlyTheSystemRoots) {
  HttpClient client(clock_);
  RequestOutcome outcome = testing::runRequest(client, {.url = server_.url("/")});
  EXPECT_EQ(outcome.failureType(), "HandshakeException");
  // The handshake fails before any HTTP is sent, so the server has no request to log.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(HttpClientTest, ProxySettingsOfTheEnvironmentChangeNothing) {
  // Set before the client is made, so the test covers a client that reads the variables at its
  // creation as well as one that reads them for each request.
  testing::pointProxiesAtAClosedPort();
  std::unique_ptr<HttpClient> client = testRootClient();
  RequestOutcome outcome = testing::runRequest(*client, {.url = server_.url("/direct")});
  ASSERT_EQ(outcome.failureType(), "");
  EXPECT_EQ(server_.requests().size(), 1u);
}

using HttpClientCloseTest = HttpClientTest;

TEST_F(HttpClientCloseTest, CloseEndsEveryRequestInFlightAndAllLaterOnes) {
  std::unique_ptr<HttpClient> client = testRootClient();
  server_.script(ScriptedAnswer::none());
  server_.script({.status = 200, .body = "zu spät", .delay = 5s});
  std::shared_ptr<RequestOutcome> silent =
      testing::startRequest(*client, {.url = server_.url("/never")});
  std::shared_ptr<RequestOutcome> delayed =
      testing::startRequest(*client, {.url = server_.url("/later")});
  // Both requests have to be in flight before close(). Which of them gets which scripted answer
  // makes no difference, as both must end the same way.
  testing::iterateMainContextWhile([&] { return server_.requests().size() < 2; });
  client->close();
  testing::iterateMainContextWhile([&] { return !silent->done || !delayed->done; });
  EXPECT_EQ(silent->failureType(), "ClientException");
  EXPECT_EQ(delayed->failureType(), "ClientException");
  // The server's late answer finds nobody waiting for it.
  clock_.advanceBy(5s);
  testing::drainMainContext();
  RequestOutcome after = testing::runRequest(*client, {.url = server_.url("/")});
  EXPECT_EQ(after.failureType(), "ClientException");
  // Still two: the request made after close() fails inside the client and never reaches the
  // server.
  EXPECT_EQ(server_.requests().size(), 2u);
}

TEST_F(HttpClientCloseTest, AClientDestroyedDuringARequestEndsItsTask) {
  auto client = testRootClient();
  server_.script({.status = 200, .body = "zu spät", .delay = 5s});
  std::shared_ptr<RequestOutcome> outcome =
      testing::startRequest(*client, {.url = server_.url("/later"), .timeLimit = 10s});
  testing::iterateMainContextWhile([&] { return server_.requests().empty(); });
  // The outcome is held by a shared pointer apart from the client, so the ending task can still
  // fill it in after the client is gone.
  client.reset();
  testing::iterateMainContextUntil(&outcome->done);
  EXPECT_EQ(outcome->failureType(), "ClientException");
  // Passes both the server's 5 s delay and the request's 10 s limit, so a timer left behind by the
  // destroyed client would fire here.
  clock_.advanceBy(10s);
  testing::drainMainContext();
  EXPECT_EQ(clock_.pendingTimerCount(), 0u);
}

}  // namespace
}  // namespace brimlode::platform
