/*
 * Checks when the pinned client accepts a server certificate: if it passes the normal check
 * against the given root, or if its pin is listed for the configured host. requestTo() sets up a
 * new server and client for each case and reports two things, the failure type and the number of
 * requests that got through. The last tests look at the built-in trust data, the refusal of a
 * missing root and the pin calculation, without any connection.
 */
#include "platform/http/pinned_http_client.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/http/certificate_pinning.h"
#include "tests/platform/http/https_test.h"
#include "tests/platform/http/request_outcome.h"
#include "tests/support/loopback_https_server.h"

namespace brimlode::platform {
namespace {

using testing::LoopbackHttpsServer;
using testing::RequestOutcome;
using testing::TestCertificates;

const std::string kUnrelatedPin = "GE+2TgtcvzE9earsJCYy0P1AzTzu+zyT/Hfkh4Yc4ZA=";
const std::string kOtherUnrelatedPin = "8terFjk4UcAdB0Yb3Ysx8PzYp2FHQeQ6osVp3YvnXeQ=";

class PinnedHttpClientTest : public testing::HttpsTest {
 protected:
  // The trust of the maker's hosts with the test root in place of the build's root.
  static PinnedHostTrust testTrust(std::string bareDomain = "pellix.test",
                                   std::vector<std::string> bareDomainPins = {},
                                   std::vector<std::string> otherHostPins = {}) {
    // Both pin lists are empty by default, so a case accepted through a pin owes it to the list it
    // passed itself.
    return {.rootCertificatePem = certificates_->root,
            .bareDomain = std::move(bareDomain),
            .bareDomainPins = std::move(bareDomainPins),
            .otherHostPins = std::move(otherHostPins)};
  }

  // One request of a pinned client to a server that presents `presented`; the server's log tells
  // whether the request got through.
  RequestOutcome requestTo(const TestCertificates::Server& presented,
                           PinnedHttpClientOptions options, size_t* requestsLogged) {
    LoopbackHttpsServer server(presented.certificateAndKeyPem, clock_, clock_);
    std::unique_ptr<HttpClient> client = createPinnedHttpClient(clock_, std::move(options));
    // The address is the loopback server's own, whatever options.host says. That lets a case list
    // pins for a host other than the one it connects to.
    RequestOutcome outcome = testing::runRequest(*client, {.url = server.url("/api/version")});
    *requestsLogged = server.requests().size();
    return outcome;
  }
};

TEST_F(PinnedHttpClientTest, ACertificateThatFailsTheCheckPassesOnlyWhenPinnedForTheHost) {
  const TestCertificates& made = *certificates_;
  struct Case {
    std::string name;
    const TestCertificates::Server& presented;
    std::string host;
    std::vector<std::string> pins;
    bool accepted;
  };
  // Pins only add to the normal check and never narrow it: the root's leaf passes even with a list
  // that does not contain it. A listed pin in turn makes up for a self-signed certificate, an
  // unknown root or a wrong name, but only if the configured host is the one reached. Its position
  // in the list does not matter, as the matching pin in the third row comes second.
  const std::vector<Case> cases = {
      {"root's leaf, no pin", made.rootLeaf, "localhost", {}, true},
      {"root's leaf, other pins", made.rootLeaf, "localhost", {kUnrelatedPin}, true},
      {"self-signed, pinned",
       made.selfSigned,
       "localhost",
       {kUnrelatedPin, made.selfSigned.pin},
       true},
      {"self-signed, not pinned", made.selfSigned, "localhost", {kUnrelatedPin}, false},
      {"self-signed, no pins", made.selfSigned, "localhost", {}, false},
      {"self-signed, pinned for another host",
       made.selfSigned,
       "api.pellix.test",
       {made.selfSigned.pin},
       false},
      {"root's leaf of another name, not pinned", made.otherNameLeaf, "localhost", {}, false},
      {"root's leaf of another name, pinned",
       made.otherNameLeaf,
       "localhost",
       {made.otherNameLeaf.pin},
       true},
      {"unknown root's certificate, not pinned",
       made.unknownRootLeaf,
       "localhost",
       {made.selfSigned.pin},
       false},
      {"unknown root's certificate, pinned",
       made.unknownRootLeaf,
       "localhost",
       {made.unknownRootLeaf.pin},
       true},
  };
  for (const Case& row : cases) {
    size_t logged = 0;
    RequestOutcome outcome = requestTo(
        row.presented, {.host = row.host, .pins = row.pins, .trust = testTrust()}, &logged);
    if (row.accepted) {
      EXPECT_EQ(outcome.failureType(), "") << row.name;
      EXPECT_EQ(logged, 1u) << row.name;
    } else {
      EXPECT_EQ(outcome.failureType(), "HandshakeException") << row.name;
      // Zero requests show that the refusal comes during the handshake, before the path or any
      // header has left the client.
      EXPECT_EQ(logged, 0u) << row.name;
    }
  }
}

TEST_F(PinnedHttpClientTest,
       WithoutAGivenListTheBareDomainTakesTheFirstListAndOtherHostsTheSecond) {
  const std::string pin = certificates_->selfSigned.pin;
  struct Case {
    std::string bareDomain;
    std::vector<std::string> first;
    std::vector<std::string> second;
    bool accepted;
  };
  // The host is localhost in all rows, so bareDomain decides which list applies. In the first two
  // rows it equals the host and the first list counts: the pin is accepted there and refused when
  // only the second list has it. In the last two rows the host is another one, and the result is
  // reversed.
  const std::vector<Case> cases = {
      {"localhost", {kUnrelatedPin, pin}, {kUnrelatedPin, kOtherUnrelatedPin}, true},
      {"localhost", {kUnrelatedPin, kOtherUnrelatedPin}, {kUnrelatedPin, pin}, false},
      {"pellix.test", {kUnrelatedPin, pin}, {kUnrelatedPin, kOtherUnrelatedPin}, false},
      {"pellix.test", {kUnrelatedPin, kOtherUnrelatedPin}, {kUnrelatedPin, pin}, true},
  };
  for (const Case& row : cases) {
    size_t logged = 0;
    RequestOutcome outcome = requestTo(
        certificates_->selfSigned,
        {.host = "localhost", .trust = testTrust(row.bareDomain, row.first, row.second)}, &logged);
    std::string name = row.bareDomain + (row.accepted ? " accepted" : " refused");
    EXPECT_EQ(outcome.failureType(), row.accepted ? "" : "HandshakeException") << name;
    EXPECT_EQ(logged, row.accepted ? 1u : 0u) << name;
  }
}

TEST_F(PinnedHttpClientTest, ProxySettingsOfTheEnvironmentChangeNothing) {
  testing::pointProxiesAtAClosedPort();
  size_t logged = 0;
  // A self-signed certificate passes only through its pin, so this covers the direct connection
  // together with the pin check.
  RequestOutcome outcome = requestTo(
      certificates_->selfSigned,
      {.host = "localhost", .pins = {{certificates_->selfSigned.pin}}, .trust = testTrust()},
      &logged);
  EXPECT_EQ(outcome.failureType(), "");
  EXPECT_EQ(logged, 1u);
}

TEST_F(PinnedHttpClientTest, TheBuildGivesOneRootCertificateAndTwoListsOfTwoPinsSharingOne) {
  GError* error = nullptr;
  GTlsCertificate* root =
      g_tls_certificate_new_from_pem(makerRootCertificatePem().c_str(), -1, &error);
  // The message is evaluated only if the assertion fails, when GLib has set `error`; on success
  // the pointer is still null.
  ASSERT_NE(root, nullptr) << error->message;
  g_object_unref(root);
  std::vector<std::string> first = makerBareDomainPins();
  std::vector<std::string> second = makerOtherHostPins();
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  std::set<std::string> distinct(first.begin(), first.end());
  distinct.insert(second.begin(), second.end());
  // Two lists of two different pins give 4 values without an overlap and 2 if they are equal, so 3
  // means that one pin is in both.
  EXPECT_EQ(distinct.size(), 3u);
  // A SHA-256 hash has 32 bytes, and Base64 turns them into 11 groups of 4 characters, padding
  // included: 44.
  for (const std::string& pin : distinct) EXPECT_EQ(pin.size(), 44u) << pin;
  EXPECT_EQ(PinnedHttpClientOptions{}.host, cloudApiHost());
}

TEST_F(PinnedHttpClientTest, AClientWithoutARootIsRefused) {
  // The rest of the trust is the same as in the tests that connect, so only the empty root can
  // cause the exception. It is thrown on creation, before any request; there is no fallback to the
  // system's roots.
  PinnedHostTrust noRoot = testTrust();
  noRoot.rootCertificatePem.clear();
  EXPECT_THROW(createPinnedHttpClient(clock_, {.host = "localhost", .trust = noRoot}),
               std::invalid_argument);
}

TEST(CertificatePinningTest, ThePinIsTheBase64OfTheSha256OfTheDerBytes) {
  // SHA-256 of the empty input.
  EXPECT_EQ(certificatePin({}), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
  // The host is given in mixed case and asked for in small letters, so the comparison has to
  // ignore case. A single different byte gives another pin, and a pin for a subdomain does not
  // cover its parent domain.
  CertificatePinning pinning("API.Pellix.test", {certificatePin({1, 2, 3})});
  EXPECT_TRUE(pinning.isPinnedCertificate({1, 2, 3}, "api.pellix.test", 443));
  EXPECT_FALSE(pinning.isPinnedCertificate({1, 2, 4}, "api.pellix.test", 443));
  EXPECT_FALSE(pinning.isPinnedCertificate({1, 2, 3}, "pellix.test", 443));
}

}  // namespace
}  // namespace brimlode::platform
