/*
 * Runs the service against a fake of the cloud and checks the requests it sends, the failure texts
 * it produces and the shares it hands out. A test scripts an answer or edits the fake's JSON
 * state, lets the returned task finish on the main context, then reads the result, the fake's
 * state and its request log. Time comes from a clock that the tests move by hand, so the time-out
 * needs no real waiting. The contact tests keep the private keys of the contacts they add, which
 * lets them open uploaded envelopes and rebuild vault keys from the shares.
 */
#include "sharing/emergency_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "core/crypto/vault_crypto.h"
#include "platform/argument_error.h"
#include "tests/core/support/read_error.h"
#include "tests/sharing/emergency_test.h"
#include "tests/sharing/shamir_test_support.h"
#include "tests/sharing/shared_vault_keys.h"
#include "tests/support/loopback_https_server.h"

namespace brimlode::sharing {
namespace {

using namespace std::chrono_literals;
using platform::SecretBytes;
using testing::FakeAnswer;
using testing::FakePellixCloud;
using testing::runUntilComplete;

class EmergencyServiceTest : public testing::EmergencyTest {
 protected:
  EmergencyService& service() { return *emergencyService_; }
  // Matches the path as it was sent, so callers pass it percent-encoded.
  size_t requestsTo(const std::string& method, const std::string& path) const {
    return fake_.requestsTo(method, path).size();
  }
};

TEST_F(EmergencyServiceTest, AnswersAndTransportFailuresBecomeTheServicesFailures) {
  struct Case {
    std::string name;
    FakeAnswer answer;
    std::string failure;
  };
  // Success needs both a good status and "success":true: status 200 with false fails, and so does
  // 500 with true. A server's error text wins over the "Fehler (status)" fallback, and a body that
  // is no JSON object gets its own message with the status in it.
  const std::vector<Case> cases = {
      {"no success", FakeAnswer::with(200, R"({"success":false})"),
       "EmergencyServiceException: Fehler (200)"},
      {"an error text", FakeAnswer::with(400, R"({"success":false,"error":"Nope"})"),
       "EmergencyServiceException: Nope"},
      {"success with an error status", FakeAnswer::with(500, R"({"success":true})"),
       "EmergencyServiceException: Fehler (500)"},
      {"no JSON", FakeAnswer::with(502, "<html>"),
       "EmergencyServiceException: Ungültige Server-Antwort (Status 502)."},
      {"no object", FakeAnswer::with(200, "[1]"),
       "EmergencyServiceException: Ungültige Server-Antwort (Status 200)."},
      {"a reset", FakeAnswer::reset(),
       "EmergencyNetworkException: Keine Verbindung zum Server. Bitte Internet prüfen."},
  };
  for (const Case& c : cases) {
    fake_.script("GET", "/api/emergency/contacts", c.answer);
    // serviceFailureOf puts "other: " before anything that is not an EmergencyServiceException, so
    // the network rows also prove that callers catching that type see connection failures.
    EXPECT_EQ(serviceFailureOf(service().fetchContacts("a1")), c.failure) << c.name;
  }

  auto closed =
      serviceOn(endpointOnHost("localhost:" + std::to_string(testing::closedLoopbackPort())));
  EXPECT_EQ(serviceFailureOf(closed->fetchSettings("a1")),
            "EmergencyNetworkException: Keine Verbindung zum Server. Bitte Internet prüfen.");
  // The certificate's root is unknown to the client, so the connection must end in the handshake.
  // The empty request log below shows that the bearer token never reached this server.
  testing::LoopbackHttpsServer stranger(certificates_->unknownRootLeaf.certificateAndKeyPem, clock_,
                                        clock_);
  auto refused = serviceOn(endpointOnHost("localhost:" + std::to_string(stranger.port())));
  EXPECT_EQ(serviceFailureOf(refused->fetchSettings("a1")),
            "EmergencyNetworkException: Keine Verbindung zum Server. Bitte Internet prüfen.");
  EXPECT_TRUE(stranger.requests().empty());

  // Closing comes last because it ends the fixture's own service; the two above are separate
  // instances. A call after it still yields a network failure, with a text different from that of
  // an unreachable server.
  service().close();
  EXPECT_EQ(serviceFailureOf(service().fetchContacts("a1")),
            "EmergencyNetworkException: Verbindung zum Server fehlgeschlagen.");
}

TEST_F(EmergencyServiceTest, AStalledAnswerEndsWithTheTimeOutTextAfterThirtySeconds) {
  fake_.script("GET", "/api/emergency/settings", FakeAnswer::hang());
  auto started = testing::startTracked(service().fetchSettings("a1"));
  // The clock may move only once the request has arrived; otherwise the time could pass before the
  // service is waiting for an answer.
  testing::iterateMainContextWhile(
      [&] { return requestsTo("GET", "/api/emergency/settings") == 0; });
  // 29,999 ms must not end the call, and the drain gives a premature time-out the chance to show.
  // The next millisecond completes the 30 s.
  clock_.advanceBy(29'999ms);
  testing::drainMainContext();
  EXPECT_FALSE(started->done);
  clock_.advanceBy(1ms);
  testing::iterateMainContextUntil(&started->done);
  EXPECT_EQ(started->failure(),
            "EmergencyNetworkException: Zeitüberschreitung beim Server. Bitte später erneut "
            "versuchen.");
}

TEST_F(EmergencyServiceTest, RequestsCarryTheTwoHeadersAndEncodedPathSegments) {
  emergency_.registerPublicKey("a+b@x.de", "S2V5");
  EXPECT_EQ(runUntilComplete(service().fetchPublicKey("a1", "a+b@x.de")), "S2V5");
  EXPECT_EQ(requestsTo("GET", "/api/emergency/public-key/a%2Bb%40x.de"), 1u);
  // An address without a registered key is an empty result, not a failure.
  EXPECT_EQ(runUntilComplete(service().fetchPublicKey("a1", "nobody@x.de")), std::nullopt);
  // An unencoded slash in the id would split it into two path segments and address another route.
  emergency_.contacts() = {{{"id", "a/b"}, {"contactEmail", "c@x.de"}}};
  runUntilComplete(service().removeContact("a1", "a/b"));
  EXPECT_EQ(requestsTo("DELETE", "/api/emergency/contacts/a%2Fb"), 1u);
  // A space in a path segment becomes %20, not a plus sign.
  runUntilComplete(service().fetchRecoveryStatus("a1", "r 1"));
  EXPECT_EQ(requestsTo("GET", "/api/emergency/recovery/r%201/status"), 1u);

  // These headers come from the HTTP layer. Everything else is compared as a whole map, so an
  // additional header set by the service fails the test just as a missing one does.
  const std::vector<std::string> transport = {"Host", "Accept-Encoding", "Connection",
                                              "Content-Length"};
  for (const testing::LoggedRequest& request : fake_.requests()) {
    if (!request.path.starts_with("/api/emergency/")) continue;
    std::map<std::string, std::string> own;
    for (const auto& [name, value] : request.headers) {
      if (std::find(transport.begin(), transport.end(), name) == transport.end()) {
        own[name] = value;
      }
    }
    EXPECT_EQ(own, (std::map<std::string, std::string>{{"Authorization", "Bearer a1"},
                                                       {"Content-Type", "application/json"}}))
        << request.path;
  }
}

TEST_F(EmergencyServiceTest, SettingsWaitingTimesAndTheReset) {
  // The nearest values outside the range: 23 and 169 are refused before a request is made, while
  // 24 and 168 below are accepted.
  for (int64_t hours : {23, 169}) {
    EXPECT_EQ(testing::errorTextOf([&] { runUntilComplete(service().setWaitHours("a1", hours)); }),
              "ArgumentError: waitHours must be 24..168");
  }
  EXPECT_EQ(requestsTo("PUT", "/api/emergency/settings"), 0u);
  for (int64_t hours : {24, 168}) runUntilComplete(service().setWaitHours("a1", hours));
  std::vector<testing::LoggedRequest> puts = fake_.requestsTo("PUT", "/api/emergency/settings");
  ASSERT_EQ(puts.size(), 2u);
  EXPECT_EQ(puts[0].body, R"({"waitHours":24})");
  EXPECT_EQ(runUntilComplete(service().fetchSettings("a1")).waitHours, 168);

  // A fractional number is cut, not rounded: 72.9 gives 72. With the field missing, as in the
  // empty object below, the service reports 48.
  emergency_.settings() = {{"publicKey", "UHVi"}, {"waitHours", 72.9}};
  EmergencySettings settings = runUntilComplete(service().fetchSettings("a1"));
  EXPECT_EQ(settings.publicKey, "UHVi");
  EXPECT_EQ(settings.waitHours, 72);
  EXPECT_FALSE(settings.encryptedPrivateKey);
  emergency_.settings() = nlohmann::json::object();
  EXPECT_EQ(runUntilComplete(service().fetchSettings("a1")).waitHours, 48);

  // The reset must also drop the locally stored public key, which belongs to the discarded pair.
  // An answer without a count is read as 0.
  preferences_.setString(kEmergencyPublicKeyPreference, "UHVi");
  fake_.script("POST", "/api/emergency/keypair/reset",
               FakeAnswer::with(200, R"({"success":true,"data":{}})"));
  EXPECT_EQ(runUntilComplete(service().resetKeypair("a1")), 0);
  EXPECT_FALSE(preferences_.containsKey(kEmergencyPublicKeyPreference));
  emergency_.contacts() = {{{"id", "c1"}, {"status", "active"}}, {{"id", "c2"}}};
  EXPECT_EQ(runUntilComplete(service().resetKeypair("a1")), 2);
}

class EmergencyContactsTest : public EmergencyServiceTest {
 protected:
  // Adds a contact with its own fresh pair (kept by the test) and the shares of both vaults.
  void add(int64_t m, int64_t n) {
    // The pair goes in first, so the names count up from "k1" and the public key can be taken from
    // back(). In the call, n follows the public key and m comes last; both are int64_t, so the
    // compiler would not notice a swap.
    contacts_.push_back(generateX25519KeyPair());
    runUntilComplete(service().addContact("a1", keys_, "k" + std::to_string(contacts_.size()),
                                          contacts_.back().publicKey, n, own_, "v1", keys_.at("v1"),
                                          m));
  }

  // The share of vault `vaultId` that listed contact `index` holds.
  SecretBytes shareOf(size_t index, const std::string& vaultId) {
    // One index serves both lists because add() appends to each. This holds only while removed
    // contacts stay in the fake's list.
    const nlohmann::json& contact = emergency_.contacts().at(index);
    // The vault passed as the main one has its share directly in the contact; the shares of other
    // vaults are in "vaultShares".
    if (vaultId == "v1") return openShare(contacts_.at(index), contact["encryptedShare"]);
    for (const nlohmann::json& share : contact["vaultShares"]) {
      if (share["vaultId"] == vaultId)
        return openShare(contacts_.at(index), share["encryptedShare"]);
    }
    throw std::runtime_error("no share of " + vaultId);
  }

  std::string addFailure(int64_t m, int64_t n) {
    // This pair is not put into contacts_: a refused contact is never listed, and an extra pair
    // would shift the indexes shareOf() relies on.
    X25519KeyPair contact = generateX25519KeyPair();
    return serviceFailureOf(service().addContact("a1", keys_, "neu@x.de", contact.publicKey, n,
                                                 own_, "v1", keys_.at("v1"), m));
  }

  std::map<std::string, SecretBytes> keys_ = [] {
    std::map<std::string, SecretBytes> keys;
    keys.emplace("v1", core::secureRandomBytes32());
    keys.emplace("v2", core::secureRandomBytes32());
    return keys;
  }();
  X25519KeyPair own_ = generateX25519KeyPair();
  std::vector<X25519KeyPair> contacts_;
};

TEST_F(EmergencyContactsTest, AnyTwoOfThreeContactsGiveEveryVaultKey) {
  for (int i = 0; i < 3; ++i) add(2, 3);
  ASSERT_EQ(emergency_.contacts().size(), 3u);
  const nlohmann::json& first = emergency_.contacts()[0];
  EXPECT_EQ(first["threshold"], 2);
  EXPECT_EQ(first["n"], 3);
  EXPECT_EQ(first["vaultShares"].size(), 1u);
  // The order of the envelope's fields is checked on the raw text, since a parsed nlohmann::json
  // object sorts its keys and would hide it.
  const std::string envelope =
      platform::base64DecodeToString(first["encryptedShare"].get<std::string>());
  EXPECT_TRUE(envelope.starts_with(R"({"v":1,"senderPub":")" + own_.publicKey + R"(","ct":")"))
      << envelope;
  EXPECT_LT(envelope.find("\"iv\""), envelope.find("\"tag\""));

  for (const std::string vault : {"v1", "v2"}) {
    std::vector<SecretBytes> shares;
    for (size_t i = 0; i < 3; ++i) shares.push_back(shareOf(i, vault));
    // The first byte of a share is its number, counted from 1.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(shares[i].data()[0], i + 1) << vault;
    for (const std::vector<size_t>& pair : testing::subsetsOf(3, 2)) {
      EXPECT_EQ(testing::combineShares({&shares[pair[0]], &shares[pair[1]]}),
                testing::bytesOf(keys_.at(vault)))
          << vault;
    }
  }

  // The removed contact's number is not given out again: the new share is number 4 although n is
  // 3, and it must still combine with the first contact's share.
  runUntilComplete(service().removeContact("a1", "c2"));
  add(2, 3);
  EXPECT_EQ(shareOf(3, "v1").data()[0], 4);
  SecretBytes fourth = shareOf(3, "v1");
  SecretBytes firstShare = shareOf(0, "v1");
  EXPECT_EQ(testing::combineShares({&firstShare, &fourth}), testing::bytesOf(keys_.at("v1")));
}

TEST_F(EmergencyContactsTest, TakenSlotsAndAnotherThresholdAreRefusedBeforeAnySplit) {
  // Only revoked contacts free their slot, so c1, c3 (no status) and c5 (pending) take three. With
  // n = 3 the slots are full, and that is reported even when the threshold differs too, as in (3,
  // 3). With n = 4 a slot would be free, so the mismatch with the listed n of 3 is what gets
  // refused.
  emergency_.contacts() = {
      {{"id", "c1"}, {"status", "active"}, {"threshold", 2}, {"n", 3}},
      {{"id", "c2"}, {"status", "revoked"}, {"threshold", 2}, {"n", 3}},
      {{"id", "c3"}, {"threshold", 2}, {"n", 3}},
      {{"id", "c4"}, {"status", "revoked"}, {"threshold", 2}, {"n", 3}},
      {{"id", "c5"}, {"status", "pending"}, {"threshold", 2}, {"n", 3}},
  };
  EXPECT_EQ(addFailure(2, 3), "EmergencyServiceException: Alle Share-Slots sind bereits vergeben.");
  EXPECT_EQ(addFailure(2, 4), "EmergencyServiceException: Ungültige Threshold/N.");
  EXPECT_EQ(addFailure(3, 3), "EmergencyServiceException: Alle Share-Slots sind bereits vergeben.");
  EXPECT_EQ(requestsTo("POST", "/api/emergency/contacts"), 0u);
}

}  // namespace
}  // namespace brimlode::sharing
