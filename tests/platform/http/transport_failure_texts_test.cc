// The password change tells the user what went wrong by the transport's failure types.
#include <gtest/gtest.h>

#include <string>

#include "platform/http/http_client.h"
#include "shell/master_password_change_flow.h"
#include "tests/platform/http/request_outcome.h"
#include "tests/support/loopback_https_server.h"
#include "tests/support/test_certificates.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::platform {
namespace {

using namespace std::chrono_literals;

constexpr char kNetworkText[] =
    "Netzwerkfehler. Bitte Internetverbindung prüfen und erneut versuchen.";
constexpr char kTimeoutText[] = "Zeitüberschreitung. Bitte später erneut versuchen.";

// ASSERT_EQ on the failure type comes before each text check because three of the four failures
// share kNetworkText, so the text alone would not show that the intended failure happened.
TEST(TransportFailureTextsTest, ConnectionFailuresAndTimeOutsGetTheirTexts) {
  testing::TestCertificates certificates = testing::TestCertificates::make();
  testing::VirtualClock clock;
  // This server presents the self-signed certificate while the client is given certificates.root
  // as its roots, so the request to it ends in a HandshakeException.
  testing::LoopbackHttpsServer server(certificates.selfSigned.certificateAndKeyPem, clock, clock);
  HttpClient client(clock, {.rootCertificatesPem = certificates.root});

  std::string closed = "https://localhost:" + std::to_string(testing::closedLoopbackPort()) + "/";
  testing::RequestOutcome refused = testing::runRequest(client, {.url = closed});
  ASSERT_EQ(refused.failureType(), "SocketException");
  EXPECT_EQ(shell::masterPasswordChangeFailureText(refused.error), kNetworkText);

  testing::RequestOutcome handshake = testing::runRequest(client, {.url = server.url("/")});
  ASSERT_EQ(handshake.failureType(), "HandshakeException");
  EXPECT_EQ(shell::masterPasswordChangeFailureText(handshake.error), kNetworkText);

  // A scheme the client cannot send still gets the network text, not one of its own.
  testing::RequestOutcome unusable = testing::runRequest(client, {.url = "ftp://localhost/"});
  ASSERT_EQ(unusable.failureType(), "ClientException");
  EXPECT_EQ(shell::masterPasswordChangeFailureText(unusable.error), kNetworkText);

  // The leaf certificate of the trusted root lets the handshake pass, and the scripted silence
  // then leaves the time limit as what ends the request.
  testing::LoopbackHttpsServer silent(certificates.rootLeaf.certificateAndKeyPem, clock, clock);
  silent.script(testing::ScriptedAnswer::none());
  std::shared_ptr<testing::RequestOutcome> late =
      testing::startRequest(client, {.url = silent.url("/"), .timeLimit = 30s});
  // The clock moves only once the server has recorded the request, so the 30 s run out while the
  // client waits for the answer.
  testing::iterateMainContextWhile([&] { return silent.requests().empty(); });
  clock.advanceBy(30s);
  testing::iterateMainContextUntil(&late->done);
  ASSERT_EQ(late->failureType(), "TimeoutException");
  EXPECT_EQ(shell::masterPasswordChangeFailureText(late->error), kTimeoutText);
}

}  // namespace
}  // namespace brimlode::platform
