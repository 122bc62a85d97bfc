/*
 * Runs the Google Drive client against a fake Drive and OAuth server and checks the exact requests
 * it sends, the ids it caches and the tokens it leaves in storage. A typical test puts files on
 * the fake, signs in with planted tokens, selects a vault, runs an operation to its end and then
 * reads the fake's request log. The fixture shares one virtual clock, one secure store and one
 * certificate set between client and server. Scripted answers stand in for server errors, and
 * failures are compared by their full text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cloud/gdrive_sync_client.h"
#include "tests/fakes/fake_drive_test.h"
#include "tests/fakes/fake_google_drive.h"

namespace brimlode::cloud {
namespace {

using namespace std::chrono_literals;
using testing::FakeAnswer;
using testing::FakeOAuthProvider;
using testing::LoggedRequest;

class GDriveSyncClientTest : public testing::FakeDriveTest {
 protected:
  std::vector<std::string> secretsIssued() const override { return fake_.oauth().secretsIssued(); }

  // All five service bases point at the same fake, so one log holds sign-in, metadata and upload
  // calls, which the tests tell apart by method and path.
  std::unique_ptr<GDriveSyncClient> makeClient() {
    return std::make_unique<GDriveSyncClient>(
        CloudDriveDependencies{.secureStorage = store_,
                               .clock = clock_,
                               .timers = clock_,
                               .rootCertificatesPem = certificates_->root},
        GoogleDriveSettings{.clientId = fake_.oauth().clientId(),
                            .authorizeBase = fake_.base(),
                            .tokenBase = fake_.base(),
                            .revokeBase = fake_.base(),
                            .driveBase = fake_.base(),
                            .uploadBase = fake_.base()},
        "cloud.example");
  }
  // Skips the browser authorization: the pair is made known to the fake and written to the store,
  // and connect() then works from the stored tokens. The return type has to stay void, because
  // ASSERT_TRUE returns from the function when it fails.
  void signIn(const std::string& access = "ga1", const std::string& refresh = "gr1") {
    fake_.oauth().addTokens(access, refresh);
    testing::writeText(store_, kGDriveAccessTokenKey, access);
    testing::writeText(store_, kGDriveRefreshTokenKey, refresh);
    testing::runUntilComplete(client_->connect());
    ASSERT_TRUE(client_->isConnected());
  }
  size_t count(const std::string& method, const std::string& path) const {
    return fake_.requestsTo(method, path).size();
  }
  size_t searches() const { return count("GET", "/drive/v3/files"); }

  // Has to stand before client_: members are initialised in order, and makeClient() reads the
  // fake's base address and client id. Destruction runs the other way, so the client goes while
  // its server still exists.
  testing::FakeGoogleDrive fake_{certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_};
  std::unique_ptr<GDriveSyncClient> client_ = makeClient();
};

TEST_F(GDriveSyncClientTest, AVaultIsCreatedOnceAndThenUpdatedByItsId) {
  signIn();
  client_->setCurrentVault("V1", "Privat");
  testing::runUntilComplete(client_->uploadVault("{\"v\":1}"));

  std::vector<LoggedRequest> search = fake_.requestsTo("GET", "/drive/v3/files");
  ASSERT_EQ(search.size(), 1u);
  // Decoded, q reads: name = 'V1.brimlode' and 'appDataFolder' in parents and trashed = false.
  // Spaces and equals signs are percent-encoded, while quotes, commas and parentheses stay as they
  // are.
  EXPECT_EQ(search[0].query,
            "spaces=appDataFolder&q=name%20%3D%20'V1.brimlode'%20and%20'appDataFolder'%20in%20"
            "parents%20and%20trashed%20%3D%20false&fields=files(id,name)");
  std::vector<LoggedRequest> creates = fake_.requestsTo("POST", "/upload/drive/v3/files");
  ASSERT_EQ(creates.size(), 1u);
  // The boundary carries the clock's milliseconds. The test can work it out afterwards only
  // because the virtual clock still shows the time at which the upload ran.
  const std::string boundary = "---brimlode_boundary_" + std::to_string(clock_.nowMs());
  EXPECT_EQ(creates[0].query, "uploadType=multipart");
  EXPECT_EQ(FakeOAuthProvider::header(creates[0], "Content-Type"),
            "multipart/related; boundary=" + boundary);
  // The boundary itself starts with three dashes, so each delimiter line shows five. The closing
  // delimiter adds two more at its end, and no line break follows it.
  EXPECT_EQ(creates[0].body, "--" + boundary +
                                 "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n"
                                 R"({"name":"V1.brimlode","parents":["appDataFolder"]})"
                                 "\r\n--" +
                                 boundary + "\r\nContent-Type: application/json\r\n\r\n" +
                                 "{\"v\":1}\r\n--" + boundary + "--");
  // The only search ran before the file existed, so this id must come from the answer to the
  // create request.
  EXPECT_EQ(client_->cachedFileIds().at("V1"), "F1");

  testing::runUntilComplete(client_->uploadVault("{\"v\":2}"));
  std::vector<LoggedRequest> patches = fake_.requestsTo("PATCH", "/upload/drive/v3/files/F1");
  ASSERT_EQ(patches.size(), 1u);
  EXPECT_EQ(patches[0].query, "uploadType=media");
  EXPECT_EQ(FakeOAuthProvider::header(patches[0], "Content-Type"), "application/json");
  EXPECT_EQ(searches(), 1u) << "the cached id needs no search";
  EXPECT_EQ(fake_.fileText("F1"), "{\"v\":2}");
}

TEST_F(GDriveSyncClientTest, AFileThatIsThereButNotCachedIsFoundAndUpdated) {
  // The file is placed on the server behind the client's back: its cache is empty, and the upload
  // has to search before it can choose between create and update.
  std::string id = fake_.addFile("V1.brimlode", "old");
  signIn();
  client_->setCurrentVault("V1", "Privat");
  testing::runUntilComplete(client_->uploadVault("new"));
  EXPECT_EQ(searches(), 1u);
  EXPECT_EQ(count("PATCH", "/upload/drive/v3/files/" + id), 1u);
  // Drive allows several files of the same name, so a wrong create would not fail but leave a
  // second V1.brimlode here.
  EXPECT_EQ(fake_.fileNames(), std::vector<std::string>{"V1.brimlode"});
  EXPECT_EQ(fake_.fileText(id), "new");
}

TEST_F(GDriveSyncClientTest, AGoneFileLeavesTheCacheAndAMissingOneIsNoError) {
  std::string id = fake_.addFile("V1.brimlode", "text");
  signIn();
  client_->setCurrentVault("V1", "Privat");
  EXPECT_EQ(testing::runUntilComplete(client_->downloadVault()), "text");
  // The script replaces one answer only. The file stays on the fake, which is why the third
  // download below finds it again.
  fake_.script("GET", "/drive/v3/files/" + id, FakeAnswer::with(404));
  EXPECT_EQ(testing::runUntilComplete(client_->downloadVault()), std::nullopt);
  EXPECT_FALSE(client_->cachedFileIds().contains("V1"));
  EXPECT_EQ(testing::runUntilComplete(client_->downloadVault()), "text");
  // The first and third downloads searched; the second went straight to the cached id and met the
  // 404.
  EXPECT_EQ(searches(), 2u) << "the next operation searches again";

  // A 404 on delete means that the goal is already reached: no failure is reported, and the cached
  // id is dropped as well.
  fake_.script("DELETE", "/drive/v3/files/" + id, FakeAnswer::with(404));
  EXPECT_EQ(failureOf(client_->deleteVault()), "");
  EXPECT_FALSE(client_->cachedFileIds().contains("V1"));

  client_->setCurrentVault("V9", "Nirgends");
  // V9 was never uploaded, so the search finds nothing and no DELETE may follow it.
  size_t before = fake_.requests().size();
  EXPECT_EQ(failureOf(client_->deleteVault()), "");
  EXPECT_EQ(fake_.requests().size(), before + 1) << "only the search";
  EXPECT_EQ(testing::runUntilComplete(client_->fetchRemoteMeta()), std::nullopt);
}

TEST_F(GDriveSyncClientTest, ALasting401RefreshesInBothLayersAndNamesTheRenewal) {
  std::string id = fake_.addFile("V1.brimlode", "text");
  signIn();
  client_->setCurrentVault("V1", "Privat");
  EXPECT_EQ(testing::runUntilComplete(client_->downloadVault()), "text");
  // A layer that sends, refreshes once and resends makes two GETs and one token call. Run twice
  // with an outer refresh in between, that gives the four GETs and three token calls counted
  // below.
  for (int i = 0; i < 4; ++i) fake_.script("GET", "/drive/v3/files/" + id, FakeAnswer::with(401));
  EXPECT_EQ(failureOf(client_->downloadVault()),
            "GDriveSyncException: Token-Erneuerung fehlgeschlagen. Bitte erneut anmelden.");
  EXPECT_EQ(count("GET", "/drive/v3/files/" + id), 5u) << "one before and four now";
  EXPECT_EQ(count("POST", "/token"), 3u);
  EXPECT_EQ(
      fake_.requestsTo("POST", "/token").front().body,
      "client_id=" + fake_.oauth().clientId() + "&refresh_token=gr1&grant_type=refresh_token");
  EXPECT_EQ(testing::readText(store_, kGDriveRefreshTokenKey), "gr1") << "never replaced";
}

TEST_F(GDriveSyncClientTest, ListingReadsEveryPageAndPicksTheVaultFilesItself) {
  fake_.setContainsMatchesPrefixOnly(true);
  // Four files do not fit on a page of two, so a client that stops after the first answer loses
  // vaults.
  fake_.setPageSize(2);
  const std::string conflictId = "V1-conflict-1767225600000";
  for (const std::string& name : {std::string("V1.brimlode"), conflictId + ".brimlode",
                                  std::string("vaults.json"), std::string("V2.brimlode")}) {
    fake_.addFile(name, "x");
  }
  signIn();
  // The ids are the file names without .brimlode. vaults.json is left out, and a conflict copy
  // counts as a vault of its own.
  EXPECT_EQ(testing::runUntilComplete(client_->listVaultIds()),
            (std::vector<std::string>{"V1", conflictId, "V2"}));

  client_->setCurrentVault(conflictId, "Privat");
  EXPECT_EQ(testing::runUntilComplete(client_->downloadVault()), "x");
}

TEST_F(GDriveSyncClientTest, QuotesAndBackslashesOfAnIdAreEscapedInTheQuery) {
  // The id is it's\odd, eight characters long. In a Drive query the quote would end the string
  // early, so it has to be sent as \' and the backslash as \\.
  const std::string odd = "it's\\odd";
  std::string id = fake_.addFile(odd + ".brimlode", "text");
  // A decoy that would match if the special characters were dropped instead of escaped.
  fake_.addFile("its.brimlode", "other");
  signIn();
  client_->setCurrentVault(odd, "Privat");
  EXPECT_EQ(testing::runUntilComplete(client_->downloadVault()), "text");
  EXPECT_EQ(client_->cachedFileIds().at(odd), id);
}

TEST_F(GDriveSyncClientTest, TheRegistryIsCreatedOnceAndThenUpdated) {
  signIn();
  EXPECT_EQ(testing::runUntilComplete(client_->downloadRegistry()), std::nullopt);
  testing::runUntilComplete(client_->uploadRegistry("[1]"));
  std::vector<LoggedRequest> creates = fake_.requestsTo("POST", "/upload/drive/v3/files");
  ASSERT_EQ(creates.size(), 1u);
  // Only the metadata part is searched for, since the registry's boundary has a prefix of its own,
  // checked next.
  EXPECT_NE(creates[0].body.find(R"({"name":"vaults.json","parents":["appDataFolder"]})"),
            std::string::npos);
  EXPECT_NE(FakeOAuthProvider::header(creates[0], "Content-Type")->find("---brimlode_reg_"),
            std::string::npos);
  testing::runUntilComplete(client_->uploadRegistry("[2]"));
  EXPECT_EQ(count("PATCH", "/upload/drive/v3/files/" + *client_->registryFileId()), 1u);
  EXPECT_EQ(testing::runUntilComplete(client_->downloadRegistry()), "[2]");

  // The id is known by now, so the upload goes out as a PATCH and meets the scripted 500, whose
  // status must appear in the message.
  fake_.script("PATCH", "/upload/drive/v3/files/" + *client_->registryFileId(),
               FakeAnswer::with(500));
  EXPECT_EQ(failureOf(client_->uploadRegistry("[3]")),
            "GDriveSyncException: Registry-Update fehlgeschlagen (Status: 500).");
}

TEST_F(GDriveSyncClientTest, DisconnectRevokesWithoutBodyAndForgetsEverything) {
  fake_.addFile("V1.brimlode", "text");
  signIn();
  client_->setCurrentVault("V1", "Privat");
  testing::runUntilComplete(client_->downloadVault());
  testing::runUntilComplete(client_->disconnect());
  std::vector<LoggedRequest> revokes = fake_.requestsTo("POST", "/revoke");
  ASSERT_EQ(revokes.size(), 1u);
  // The token travels in the query and the body stays empty. The call needs ga1, so it has to be
  // built before the client forgets its tokens.
  EXPECT_EQ(revokes[0].query, "token=ga1");
  EXPECT_EQ(revokes[0].body, "");
  EXPECT_FALSE(fake_.oauth().isLiveAccessToken("ga1"));
  EXPECT_TRUE(testing::readAllTexts(store_).empty());
  EXPECT_TRUE(client_->cachedFileIds().empty());
  EXPECT_EQ(client_->registryFileId(), std::nullopt);
  EXPECT_EQ(failureOf(client_->downloadVault()),
            "GDriveSyncException: Nicht mit Google Drive verbunden.");
}

TEST_F(GDriveSyncClientTest, ConnectProbesTheAccountAndNeedsStoredTokens) {
  expectEveryOperationGuarded(*client_, "GDriveSyncException: Nicht mit Google Drive verbunden.");
  EXPECT_EQ(failureOf(client_->connect()),
            "GDriveSyncException: Nicht mit Google Drive verbunden. Bitte zuerst autorisieren.");
  // Neither the guarded operations nor the refused connect() may reach the network. This has to be
  // checked before signIn(), which sends the probe.
  EXPECT_TRUE(fake_.requests().empty());
  signIn();
  std::vector<LoggedRequest> probes = fake_.requestsTo("GET", "/drive/v3/about");
  ASSERT_EQ(probes.size(), 1u);
  EXPECT_EQ(probes[0].query, "fields=user");
}

}  // namespace
}  // namespace brimlode::cloud
