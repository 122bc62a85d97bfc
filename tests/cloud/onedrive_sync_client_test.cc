/*
 * Runs the OneDrive client against a fake login and Graph server and checks its requests, its
 * token handling and its error texts. Vaults are addressed by path here, so the tests look at item
 * paths and not at file ids. Most tests sign in with planted tokens, run operations to their end
 * and compare the fake's log or items. Scripted answers bring in error statuses and a call that
 * hangs, and the shared virtual clock serves client and server alike.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cloud/onedrive_sync_client.h"
#include "tests/fakes/fake_drive_test.h"
#include "tests/fakes/fake_onedrive.h"

namespace brimlode::cloud {
namespace {

using namespace std::chrono_literals;
using testing::FakeAnswer;
using testing::FakeOAuthProvider;
using testing::LoggedRequest;

// Graph addresses an item by a path between two colons. This prefix ends with the first one; the
// tests append the path and then, for example, ":/content" or ":/children".
constexpr char kItems[] = "/v1.0/me/drive/special/approot:";

class OneDriveSyncClientTest : public testing::FakeDriveTest {
 protected:
  std::vector<std::string> secretsIssued() const override { return fake_.oauth().secretsIssued(); }

  // The Graph base is a parameter so that a test can aim it at a closed port while the login base
  // stays on the fake.
  std::unique_ptr<OneDriveSyncClient> makeClient(std::string graphBase) {
    return std::make_unique<OneDriveSyncClient>(
        CloudDriveDependencies{.secureStorage = store_,
                               .clock = clock_,
                               .timers = clock_,
                               .rootCertificatesPem = certificates_->root},
        OneDriveSettings{.clientId = fake_.oauth().clientId(),
                         .loginBase = fake_.base(),
                         .graphBase = std::move(graphBase)},
        "cloud.example");
  }
  // Without an access token only the refresh token is written, which is the state the recovery
  // test starts from.
  void storeTokens(std::optional<std::string> access, const std::string& refresh) {
    if (access) testing::writeText(store_, kOneDriveAccessTokenKey, *access);
    testing::writeText(store_, kOneDriveRefreshTokenKey, refresh);
  }
  void signIn() {
    fake_.oauth().addTokens("ma1", "mr1");
    storeTokens("ma1", "mr1");
    testing::runUntilComplete(client_->connect());
    ASSERT_TRUE(client_->isConnected());
  }

  // Declared before client_, whose initialiser asks the fake for its base address.
  testing::FakeOneDrive fake_{certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_};
  std::unique_ptr<OneDriveSyncClient> client_ = makeClient(fake_.base());
};

TEST_F(OneDriveSyncClientTest, ConnectProbesTheDriveAndNamesWhatWentWrong) {
  struct Case {
    std::string name;
    std::function<void()> arrange;
    bool closedPort;
    std::string failure;
  };
  // An empty failure text stands for success, and the expected isConnected() is derived from it in
  // the loop.
  const std::vector<Case> cases = {
      {"200", [] {}, false, ""},
      {"503", [&] { fake_.script("GET", "/v1.0/me/drive", FakeAnswer::with(503)); }, false,
       "OneDriveSyncException: OneDrive-Verbindung fehlgeschlagen (Status: 503)."},
      {"closed port", [] {}, true,
       "OneDriveSyncException: Microsoft-Server nicht erreichbar. Bitte Internetverbindung "
       "prüfen."},
  };
  fake_.oauth().addTokens("ma1", "mr1");
  storeTokens("ma1", "mr1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    // A new client for each case keeps the connection state of one case out of the next, while the
    // stored tokens are shared by all three.
    std::unique_ptr<OneDriveSyncClient> client = makeClient(
        c.closedPort ? "https://localhost:" + std::to_string(testing::closedLoopbackPort())
                     : fake_.base());
    EXPECT_EQ(failureOf(client->connect()), c.failure);
    EXPECT_EQ(client->isConnected(), c.failure.empty());
  }
}

TEST_F(OneDriveSyncClientTest, OnlyARefreshTokenRecoversAndTheNewRefreshTokenIsKept) {
  // The fake knows this access token, but the store never gets it, so connect() has to refresh
  // first.
  fake_.oauth().addTokens("unused", "mr1");
  storeTokens(std::nullopt, "mr1");
  testing::runUntilComplete(client_->connect());
  EXPECT_TRUE(client_->isConnected());
  std::vector<LoggedRequest> refreshes = fake_.requestsTo("POST", "/common/oauth2/v2.0/token");
  ASSERT_EQ(refreshes.size(), 1u);
  EXPECT_EQ(refreshes[0].body,
            "client_id=" + fake_.oauth().clientId() +
                "&refresh_token=mr1&grant_type=refresh_token&scope=Files.ReadWrite.AppFolder%20"
                "offline_access");
  std::optional<std::string> refresh = testing::readText(store_, kOneDriveRefreshTokenKey);
  ASSERT_TRUE(refresh);
  // The login server hands out a new refresh token with the refresh. The client must store it in
  // place of mr1, or the next refresh would use the replaced one.
  EXPECT_NE(*refresh, "mr1");
  EXPECT_TRUE(fake_.oauth().isLiveRefreshToken(*refresh));
  EXPECT_EQ(failureOf(client_->connect()), "") << "connects again with the stored ones";
}

TEST_F(OneDriveSyncClientTest, VaultsAreWholeItemsUnderTheApplicationFolder) {
  signIn();
  const std::string conflictId = "V1-conflict-1767225600000";
  for (const std::string& id : {std::string("V1"), conflictId, std::string("V2")}) {
    client_->setCurrentVault(id, "Privat");
    testing::runUntilComplete(client_->uploadVault("text of " + id));
  }
  std::vector<LoggedRequest> puts =
      fake_.requestsTo("PUT", std::string(kItems) + "/Apps/Brimlode/V1.brimlode:/content");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(FakeOAuthProvider::header(puts[0], "Content-Type"), "application/json");
  EXPECT_EQ(puts[0].body, "text of V1");

  // The registry lies in the same folder as the vaults, so the listing has to leave it out.
  fake_.putItem("/Apps/Brimlode/vaults.json", "[]");
  fake_.setPageSize(2);
  // The order is that of the file names: after "V1" the conflict copy goes on with "-", which
  // sorts before the "." of V1.brimlode.
  EXPECT_EQ(testing::runUntilComplete(client_->listVaultIds()),
            (std::vector<std::string>{conflictId, "V1", "V2"}));
  // Three vaults and the registry make four items, so pages of two take exactly two requests.
  EXPECT_EQ(fake_.requestsTo("GET", std::string(kItems) + "/Apps/Brimlode:/children").size(), 2u);

  client_->setCurrentVault(conflictId, "Privat");
  EXPECT_EQ(testing::runUntilComplete(client_->downloadVault()), "text of " + conflictId);
  testing::runUntilComplete(client_->deleteVault());
  EXPECT_EQ(fake_.item("/Apps/Brimlode/" + conflictId + ".brimlode"), std::nullopt);
  EXPECT_EQ(failureOf(client_->deleteVault()), "") << "404 is done";
  EXPECT_EQ(testing::runUntilComplete(client_->downloadVault()), std::nullopt);
  EXPECT_EQ(testing::runUntilComplete(client_->fetchRemoteMeta()), std::nullopt);
}

TEST_F(OneDriveSyncClientTest, TheRegistryUploadChecksItsAnswer) {
  signIn();
  testing::runUntilComplete(client_->uploadRegistry("[1]"));
  EXPECT_EQ(testing::runUntilComplete(client_->downloadRegistry()), "[1]");
  const std::string registry = std::string(kItems) + "/Apps/Brimlode/vaults.json:/content";
  fake_.script("PUT", registry, FakeAnswer::with(500));
  EXPECT_EQ(failureOf(client_->uploadRegistry("[2]")),
            "OneDriveSyncException: Registry-Upload fehlgeschlagen (Status: 500).");
  // One 401 is no failure: the client refreshes once and sends the upload again, so "[3]" arrives.
  // The token from signIn() was still live, so this is the only token call.
  fake_.script("PUT", registry, FakeAnswer::with(401));
  testing::runUntilComplete(client_->uploadRegistry("[3]"));
  EXPECT_EQ(fake_.requestsTo("POST", "/common/oauth2/v2.0/token").size(), 1u);
  EXPECT_EQ(fake_.item("/Apps/Brimlode/vaults.json"), "[3]");
}

TEST_F(OneDriveSyncClientTest, AHangingGraphCallEndsAfterThirtySeconds) {
  signIn();
  // No vault was selected, so the client works on the id "default".
  const std::string path = std::string(kItems) + "/Apps/Brimlode/default.brimlode:/content";
  fake_.script("GET", path, FakeAnswer::hang());
  // The predicate turns true once the fake has logged the GET, so the time-out is tested on a
  // request that is really pending.
  expectTimeOutAfterThirtySeconds(client_->downloadVault(),
                                  [&] { return fake_.requestsTo("GET", path).size() == 1; });
}

TEST_F(OneDriveSyncClientTest, EveryOperationNeedsTheConnectionBeforeAnyRequest) {
  expectEveryOperationGuarded(*client_, "OneDriveSyncException: Nicht mit OneDrive verbunden.");
  EXPECT_EQ(failureOf(client_->connect()),
            "OneDriveSyncException: Nicht mit OneDrive verbunden. Bitte zuerst autorisieren.");
  // Covers the guarded operations and the refused connect() together: the check comes before any
  // network call.
  EXPECT_TRUE(fake_.requests().empty());
}

TEST_F(OneDriveSyncClientTest, DisconnectForgetsTheTokensWithoutAsking) {
  signIn();
  size_t before = fake_.requests().size();
  testing::runUntilComplete(client_->disconnect());
  // Unlike the Google client, this one sends no revoke call; disconnecting only clears what is
  // stored locally.
  EXPECT_EQ(fake_.requests().size(), before);
  EXPECT_TRUE(testing::readAllTexts(store_).empty());
  EXPECT_EQ(failureOf(client_->listVaultIds()),
            "OneDriveSyncException: Nicht mit OneDrive verbunden.");
}

}  // namespace
}  // namespace brimlode::cloud
