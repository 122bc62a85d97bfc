/*
 * Checks the Dropbox client's requests, results and failure texts against a fake server. Tests put
 * tokens into the store and connect, then run an operation on the current vault and look at the
 * fake's log and files. An operation that meets a 401 waits for a token refresh, shared with
 * others in the same state, and is then sent again with the new token. Time passes on a fake
 * clock, which lets a test hold back the refresh or reach the time limit without real waiting.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cloud/dropbox_sync_client.h"
#include "core/envelope/vault_file.h"
#include "tests/fakes/fake_drive_test.h"
#include "tests/fakes/fake_dropbox.h"

namespace brimlode::cloud {
namespace {

using namespace std::chrono_literals;
using testing::FakeAnswer;
using testing::LoggedRequest;

// Returns the first match, or nothing if the header is absent. HTTP header names ignore case, and
// the ASCII comparison does not depend on the locale.
std::optional<std::string> headerOf(const LoggedRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.headers) {
    if (g_ascii_strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return std::nullopt;
}

// Builds the text through VaultFile so that the client can read its sync block back. The tests of
// the meta need this; a text that is no vault file takes another path there.
std::string vaultText(int64_t lastModified, const std::string& checksum) {
  core::VaultFile file;
  file.data = "AAAA";
  file.encryption.iv = "aXY=";
  file.encryption.tag = "dGFn";
  file.sync = {.lastModified = lastModified, .deviceId = "device-1", .checksum = checksum};
  return file.toJsonText();
}

class DropboxSyncClientTest : public testing::FakeDriveTest {
 protected:
  std::vector<std::string> secretsIssued() const override { return fake_.secretsIssued(); }

  std::unique_ptr<DropboxSyncClient> makeClient() {
    return std::make_unique<DropboxSyncClient>(
        CloudDriveDependencies{.secureStorage = store_,
                               .clock = clock_,
                               .timers = clock_,
                               .rootCertificatesPem = certificates_->root},
        fake_.settings(), "cloud.example");
  }
  // Tokens of an earlier sign-in in the store and live at the fake, loaded by connect().
  void signIn(const std::string& access = "a1", const std::string& refresh = "r1") {
    // The fake must know the tokens before connect(), which may probe the account with them.
    fake_.addTokens(access, refresh);
    testing::writeText(store_, kDropboxAccessTokenKey, access);
    testing::writeText(store_, kDropboxRefreshTokenKey, refresh);
    testing::runUntilComplete(client_->connect());
    // A failed ASSERT leaves just this helper, not the test that called it, so the test would run
    // on without a connection.
    ASSERT_TRUE(client_->isConnected());
  }
  // Two operations met 401: lets the refresh, held back 300 ms by the fake, answer once both
  // wait for it. Both first requests are done when the only timers left are the refresh's time
  // limit and the fake's delay.
  void meetAtTheRefresh() {
    // Moving the clock too early could let the refresh answer before the second operation has met
    // its 401, and the test would no longer have two operations waiting for one refresh.
    waitUntil([&] {
      return fake_.requestsTo("POST", "/oauth2/token").size() == 1 &&
             clock_.pendingTimerCount() == 2;
    });
    clock_.advanceBy(300ms);
  }
  std::vector<std::string> bearersOf(const std::string& path) const {
    std::vector<std::string> bearers;
    for (const LoggedRequest& request : fake_.requestsTo("POST", path)) {
      // A request without the header counts as an empty entry, so the list keeps one entry for
      // each request.
      bearers.push_back(headerOf(request, "Authorization").value_or(""));
    }
    return bearers;
  }

  testing::FakeDropbox fake_{certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_};
  std::unique_ptr<DropboxSyncClient> client_ = makeClient();
};

TEST_F(DropboxSyncClientTest, EveryOperationNeedsTheConnectionBeforeAnyRequest) {
  expectEveryOperationGuarded(*client_, "DropboxSyncException: Nicht mit Dropbox verbunden.");
  // With an empty store connect() has nothing to try, so it fails before sending a request, with a
  // longer text than the guarded operations.
  EXPECT_EQ(failureOf(client_->connect()),
            "DropboxSyncException: Nicht mit Dropbox verbunden. Bitte zuerst autorisieren.");
  EXPECT_TRUE(fake_.requests().empty());
}

TEST_F(DropboxSyncClientTest, UploadsWholeFilesThatListAndDownloadBack) {
  // Has to come before the first request. The requests below can succeed just because the client
  // connects directly and does not use the proxy settings.
  testing::pointProxiesAtAClosedPort();
  signIn();
  const std::string conflictId = "V1-conflict-1767225600000";
  for (const std::string& id : {std::string("V1"), conflictId, std::string("V2")}) {
    client_->setCurrentVault(id, "Privat");
    testing::runUntilComplete(client_->uploadVault("text of " + id));
  }
  std::vector<LoggedRequest> uploads = fake_.requestsTo("POST", "/2/files/upload");
  ASSERT_EQ(uploads.size(), 3u);
  EXPECT_EQ(
      headerOf(uploads[0], "Dropbox-API-Arg"),
      R"({"path":"/Apps/Brimlode/V1.brimlode","mode":"overwrite","autorename":false,"mute":true})");
  EXPECT_EQ(headerOf(uploads[0], "Content-Type"), "application/octet-stream");
  EXPECT_EQ(headerOf(uploads[0], "Authorization"), "Bearer a1");
  EXPECT_EQ(uploads[0].body, "text of V1");
  EXPECT_EQ(fake_.file("/Apps/Brimlode/" + conflictId + ".brimlode"), "text of " + conflictId);

  fake_.putFile("/Apps/Brimlode/notes.txt", "not a vault");
  // Four files in pages of two make one list_folder request and one continue request. The ids must
  // come from both pages, and notes.txt must be left out.
  fake_.setPageSize(2);
  std::vector<std::string> ids = testing::runUntilComplete(client_->listVaultIds());
  // The order is that of the file names, not of the ids: "-" sorts before ".", so "V1-conflict-…"
  // comes ahead of "V1.brimlode".
  EXPECT_EQ(ids, (std::vector<std::string>{conflictId, "V1", "V2"}));
  EXPECT_EQ(fake_.requestsTo("POST", "/2/files/list_folder").front().body,
            R"({"path":"/Apps/Brimlode","recursive":false})");
  EXPECT_EQ(fake_.requestsTo("POST", "/2/files/list_folder/continue").size(), 1u);

  client_->setCurrentVault(conflictId, "Privat");
  EXPECT_EQ(testing::runUntilComplete(client_->downloadVault()), "text of " + conflictId);
  EXPECT_EQ(headerOf(fake_.requestsTo("POST", "/2/files/download").back(), "Dropbox-API-Arg"),
            R"({"path":"/Apps/Brimlode/)" + conflictId + R"(.brimlode"})");
}

TEST_F(DropboxSyncClientTest, AMissingRemoteVaultIsPushedByTheSyncRound) {
  signIn();
  client_->setCurrentVault("V1", "Privat");
  const std::string local = vaultText(2000, "c-local");
  // The meta request finds no file, so the round uploads the local text without weighing times or
  // checksums.
  core::SyncResult result = testing::runUntilComplete(
      client_->sync(local, {.lastModified = 2000, .deviceId = "device-1", .checksum = "c-local"}));
  EXPECT_EQ(result.action, core::SyncAction::pushedLocal);
  EXPECT_EQ(fake_.requestsTo("POST", "/2/files/get_metadata").front().body,
            R"({"path":"/Apps/Brimlode/V1.brimlode","include_media_info":false})");
  EXPECT_EQ(fake_.file("/Apps/Brimlode/V1.brimlode"), local);

  // Now there, its meta is the downloaded file's sync block; a file that is no vault gives the
  // server's time without checksum.
  std::optional<RemoteVaultMeta> meta = testing::runUntilComplete(client_->fetchRemoteMeta());
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->checksum, "c-local");
  EXPECT_EQ(meta->lastModified, 2000);
  // With no sync block to read, the time comes from the file's server time, cut to milliseconds:
  // .123456 seconds become 123. The empty checksum says that the content could not be judged.
  fake_.putFile("/Apps/Brimlode/V1.brimlode", "garbage", "2027-01-02T10:00:00.123456Z");
  meta = testing::runUntilComplete(client_->fetchRemoteMeta());
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->lastModified, 1798884000123);
  EXPECT_EQ(meta->checksum, "");
}

TEST_F(DropboxSyncClientTest, StatusesOfTheOperationsAndTheirTexts) {
  signIn();
  client_->setCurrentVault("V1", "Privat");
  // A missing file is an ordinary state for both operations: the download gives no text, and the
  // deletion counts as done.
  EXPECT_EQ(testing::runUntilComplete(client_->downloadVault()), std::nullopt) << "409 is none";
  EXPECT_EQ(failureOf(client_->deleteVault()), "") << "a missing file is deleted";
  fake_.putFile("/Apps/Brimlode/V1.brimlode", "text");
  testing::runUntilComplete(client_->deleteVault());
  EXPECT_EQ(fake_.file("/Apps/Brimlode/V1.brimlode"), std::nullopt);

  fake_.script("POST", "/2/files/download", FakeAnswer::with(500));
  // The registry download turns a 500 into an empty result, while the same status on a vault
  // download is raised, as the first case below shows.
  EXPECT_EQ(testing::runUntilComplete(client_->downloadRegistry()), std::nullopt);

  struct Case {
    std::string route;
    FakeAnswer answer;
    // Kept as a function so that the operation is created after its answer has been scripted, in
    // the loop below.
    std::function<platform::Task<void>()> operation;
    std::string failure;
  };
  // Turns a task with a result into one without, so that all operations fit one type. The task is
  // taken by value and thus lives in the coroutine's own frame; the lambda captures nothing, so
  // the frame does not depend on the lambda object either.
  auto ignoring = [](auto task) -> platform::Task<void> { co_await std::move(task); };
  // A 409 is not a missing file in every case: with one of these summaries the metadata request
  // and the deletion fail, and the server's summary becomes part of the text.
  const std::vector<Case> cases = {
      {"/2/files/download", FakeAnswer::with(500),
       [&] { return ignoring(client_->downloadVault()); },
       "Download fehlgeschlagen (Status: 500)."},
      {"/2/files/upload", FakeAnswer::with(507), [&] { return client_->uploadVault("x"); },
       "Upload fehlgeschlagen (Status: 507)."},
      {"/2/files/upload", FakeAnswer::with(500), [&] { return client_->uploadRegistry("[]"); },
       "Registry-Upload fehlgeschlagen (Status: 500)."},
      {"/2/files/get_metadata",
       FakeAnswer::with(409, R"({"error_summary":"path/malformed_path/"})"),
       [&] { return ignoring(client_->fetchRemoteMeta()); },
       "Dropbox-Fehler: path/malformed_path/"},
      {"/2/files/get_metadata", FakeAnswer::with(500),
       [&] { return ignoring(client_->fetchRemoteMeta()); },
       "Metadaten konnten nicht abgerufen werden (Status: 500)."},
      {"/2/files/delete_v2", FakeAnswer::with(409, R"({"error_summary":"path_lookup/locked/"})"),
       [&] { return client_->deleteVault(); }, "Löschen fehlgeschlagen: path_lookup/locked/"},
  };
  for (const Case& c : cases) {
    fake_.script("POST", c.route, c.answer);
    EXPECT_EQ(failureOf(c.operation()), "DropboxSyncException: " + c.failure);
  }
  fake_.script("POST", "/2/files/list_folder", FakeAnswer::with(500));
  // A failed listing gives an empty list and no exception, so a caller cannot tell it from a
  // folder without vaults.
  EXPECT_TRUE(testing::runUntilComplete(client_->listVaultIds()).empty());
}

TEST_F(DropboxSyncClientTest, ALasting401RefreshesOnceAndNamesTheRenewal) {
  signIn();
  // Two answers are needed, one for the first attempt and one for the repeat after the refresh.
  // The refresh itself goes through; the second 401 ends the operation instead of starting another
  // refresh.
  for (int i = 0; i < 2; ++i) fake_.script("POST", "/2/files/download", FakeAnswer::with(401));
  EXPECT_EQ(failureOf(client_->downloadVault()),
            "DropboxSyncException: Token-Erneuerung fehlgeschlagen. Bitte erneut anmelden.");
  EXPECT_EQ(fake_.requestsTo("POST", "/2/files/download").size(), 2u);
  ASSERT_EQ(fake_.requestsTo("POST", "/oauth2/token").size(), 1u);
  EXPECT_EQ(fake_.requestsTo("POST", "/oauth2/token").front().body,
            "grant_type=refresh_token&refresh_token=r1&client_id=" + fake_.appKey());
}

TEST_F(DropboxSyncClientTest, OperationsMeeting401TogetherShareOneRefresh) {
  signIn();
  fake_.putFile("/Apps/Brimlode/V1.brimlode", "text");
  client_->setCurrentVault("V1", "Privat");
  // Expires the token at the fake alone. The client still holds it as valid, so both operations
  // start with "a1" and learn of the expiry from their 401.
  fake_.expireAccessToken("a1");
  // The fake answers as usual, but 300 ms late on the fake clock, which keeps the refresh open
  // until both operations depend on it.
  fake_.script("POST", "/oauth2/token", FakeAnswer::own(300ms));
  auto first = testing::startTracked(client_->downloadVault());
  auto second = testing::startTracked(client_->listVaultIds());
  meetAtTheRefresh();
  waitFor(first);
  waitFor(second);
  EXPECT_EQ(first->failure(), "");
  EXPECT_EQ(first->value, std::optional<std::optional<std::string>>("text"));
  EXPECT_EQ(second->value, std::optional<std::vector<std::string>>({{"V1"}}));
  ASSERT_EQ(fake_.requestsTo("POST", "/oauth2/token").size(), 1u);
  // The new token is read from the store, so the comparison below also shows that the refresh
  // saved it.
  std::string renewed = "Bearer " + testing::readText(store_, kDropboxAccessTokenKey).value();
  EXPECT_NE(renewed, "Bearer a1");
  // Each operation was sent twice, first with the old token and then with the renewed one.
  EXPECT_EQ(bearersOf("/2/files/download"), (std::vector<std::string>{"Bearer a1", renewed}));
  EXPECT_EQ(bearersOf("/2/files/list_folder"), (std::vector<std::string>{"Bearer a1", renewed}));
}

TEST_F(DropboxSyncClientTest, ARefusedRefreshFailsEveryWaiterAndKeepsTheTokens) {
  signIn();
  fake_.expireAccessToken("a1");
  fake_.script("POST", "/oauth2/token",
               {.status = 400, .body = R"({"error":"invalid_grant"})", .delay = 300ms});
  auto first = testing::startTracked(client_->downloadVault());
  auto second = testing::startTracked(client_->fetchRemoteMeta());
  meetAtTheRefresh();
  waitFor(first);
  waitFor(second);
  const std::string renewal =
      "DropboxSyncException: Token-Erneuerung fehlgeschlagen. Bitte erneut anmelden.";
  EXPECT_EQ(first->failure(), renewal);
  EXPECT_EQ(second->failure(), renewal);
  EXPECT_EQ(fake_.requestsTo("POST", "/oauth2/token").size(), 1u);
  // A refused refresh ends the connection but does not delete the tokens, unlike disconnect(),
  // which empties the store.
  EXPECT_FALSE(client_->isConnected());
  EXPECT_EQ(testing::readText(store_, kDropboxAccessTokenKey), "a1");
  EXPECT_EQ(testing::readText(store_, kDropboxRefreshTokenKey), "r1");
}

TEST_F(DropboxSyncClientTest, RefreshingWithoutARefreshTokenAsksForANewSignIn) {
  // The fake takes tokens in pairs, but just the access token goes into the store, so the client
  // has nothing to refresh with.
  fake_.addTokens("a1", "unused");
  testing::writeText(store_, kDropboxAccessTokenKey, "a1");
  testing::runUntilComplete(client_->connect());
  // Without a refresh token connect() accepts the stored access token unchecked, so being
  // connected does not prove here that the token still works.
  EXPECT_TRUE(client_->isConnected());
  EXPECT_TRUE(fake_.requests().empty()) << "no probe without a refresh token";
  EXPECT_EQ(failureOf(client_->refreshToken()),
            "DropboxSyncException: Kein Refresh-Token vorhanden. Bitte erneut anmelden.");
}

TEST_F(DropboxSyncClientTest, ConnectProbesTheAccountAndRecoversAnExpiredToken) {
  fake_.addTokens("a1", "r1");
  fake_.expireAccessToken("a1");
  testing::writeText(store_, kDropboxRefreshTokenKey, "r1");
  // The store holds the refresh token alone, and "a1" has expired at the fake. To end up
  // connected, the client has to obtain a new access token and save it, which the last two checks
  // confirm.
  testing::runUntilComplete(client_->connect());
  EXPECT_TRUE(client_->isConnected());
  EXPECT_FALSE(fake_.requestsTo("POST", "/2/users/get_current_account").empty());
  std::optional<std::string> access = testing::readText(store_, kDropboxAccessTokenKey);
  ASSERT_TRUE(access);
  EXPECT_TRUE(fake_.isLiveAccessToken(*access));
}

TEST_F(DropboxSyncClientTest, DisconnectRevokesTheTokenAndForgetsBoth) {
  signIn();
  testing::runUntilComplete(client_->disconnect());
  EXPECT_EQ(bearersOf("/2/auth/token/revoke"), (std::vector<std::string>{"Bearer a1"}));
  EXPECT_FALSE(fake_.isLiveAccessToken("a1"));
  EXPECT_FALSE(client_->isConnected());
  EXPECT_TRUE(testing::readAllTexts(store_).empty());

  // A revocation that fails changes nothing of that.
  signIn("a2", "r2");
  // Breaks off the connection in place of an answer. Forgetting the tokens on this device must not
  // depend on the server having taken the revocation.
  fake_.script("POST", "/2/auth/token/revoke", FakeAnswer::reset());
  testing::runUntilComplete(client_->disconnect());
  EXPECT_TRUE(testing::readAllTexts(store_).empty());
}

TEST_F(DropboxSyncClientTest, ExchangeFailuresNameTheStatusAndStoreNothing) {
  struct Case {
    FakeAnswer answer;
    std::string failure;
  };
  // Status 200 is not enough: the second answer brings a refresh token but no access token, and
  // the third is no JSON. Both count as format failures, and even the delivered "r9" must not be
  // stored.
  const std::vector<Case> cases = {
      {FakeAnswer::with(400, R"({"error":"invalid_grant"})"),
       "DropboxSyncException: Token-Austausch fehlgeschlagen (HTTP 400)."},
      {FakeAnswer::with(200, R"({"refresh_token":"r9"})"),
       "FormatException: Antwort ohne Zugriffstoken."},
      {FakeAnswer::with(200, "<html>"), "FormatException: Antwort ist kein gültiges JSON."},
  };
  for (const Case& c : cases) {
    fake_.script("POST", "/oauth2/token", c.answer);
    // The verifier has 64 characters, within the 43 to 128 that PKCE allows.
    EXPECT_EQ(failureOf(client_->exchangeCode("C", std::string(64, 'v'))), c.failure);
    EXPECT_FALSE(client_->isConnected());
    EXPECT_TRUE(testing::readAllTexts(store_).empty());
  }
}

TEST_F(DropboxSyncClientTest, ARequestWithoutAnswerEndsAfterThirtySeconds) {
  signIn();
  fake_.script("POST", "/2/files/download", FakeAnswer::hang());
  // The condition tells the helper when the request has reached the fake, so that the thirty
  // seconds are counted for a request that is really waiting for its answer.
  expectTimeOutAfterThirtySeconds(client_->downloadVault(), [&] {
    return fake_.requestsTo("POST", "/2/files/download").size() == 1;
  });
}

}  // namespace
}  // namespace brimlode::cloud
