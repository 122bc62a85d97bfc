/*
 * Tests how the cloud client syncs a vault: it asks for the remote meta, compares checksum and
 * time with the local values, then pushes, pulls or leaves both sides alone. In a conflict the
 * losing text can first be stored as a copy, under an id made of the vault's id, "-conflict-" and
 * the clock's time. The sync tests choose a vault, run a round and check its result, the order of
 * the logged requests and what the fake holds afterwards. Further tests cover single operations,
 * whose statuses turn into failure texts or into an empty value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cloud/cloud_api_client.h"
#include "tests/fakes/fake_cloud_test.h"

namespace brimlode::cloud {
namespace {

using testing::FakeAnswer;
using testing::FakePellixCloud;

// A vault file text as far as sync reads it: its sync block.
std::string envelope(int64_t lastModified, const std::string& checksum,
                     const std::string& payload = "x") {
  return R"({"version":1,"sync":{"lastModified":)" + std::to_string(lastModified) +
         R"(,"deviceId":"d1","checksum":")" + checksum + R"("},"data":")" + payload + R"("})";
}

// Has to repeat the time and checksum given to envelope() for the same text, since sync() receives
// the text and its info separately.
core::VaultSyncInfo infoOf(int64_t lastModified, const std::string& checksum) {
  return {.lastModified = lastModified, .deviceId = "d1", .checksum = checksum};
}

class CloudVaultStorageTest : public testing::FakeCloudTest {
 protected:
  // The base has to be set up before the sign-in. The sign-in's own requests may be in the fake's
  // log, which is why vaultRequests() leaves out the auth paths.
  void SetUp() override {
    FakeCloudTest::SetUp();
    signIn(*client_, store_, "a1", "r1");
  }

  core::SyncResult syncAs(const std::string& id, const std::string& name, const std::string& text,
                          core::VaultSyncInfo info) {
    // The round works on the client's current vault, so the id must be set first. It also picks
    // the route: "default" goes to /api/vault, another id such as "V1" to /api/vaults/V1.
    client_->setCurrentVault(id, name);
    return testing::runUntilComplete(client_->sync(text, info));
  }

  // "GET /api/vaults/V1/meta", ... of the requests after the session load.
  std::vector<std::string> vaultRequests() const {
    std::vector<std::string> seen;
    for (const testing::LoggedRequest& request : fake_.requests()) {
      if (request.path.starts_with("/api/auth/")) continue;
      seen.push_back(request.method + " " + request.path);
    }
    return seen;
  }

  std::unique_ptr<CloudApiClient> client_ = makeClient();
};

TEST_F(CloudVaultStorageTest, WithoutARemoteCopyTheLocalTextIsUploadedUnderItsName) {
  const std::string text = envelope(1000, "c1");
  core::SyncResult named = syncAs("V1", "Privat", text, infoOf(1000, "c1"));
  core::SyncResult standard = syncAs("default", "Standard", text, infoOf(1000, "c1"));

  EXPECT_EQ(named.action, core::SyncAction::pushedLocal);
  EXPECT_EQ(named.message, "Lokale Änderungen wurden hochgeladen.");
  EXPECT_EQ(standard.action, core::SyncAction::pushedLocal);
  EXPECT_EQ(vaultRequests(),
            (std::vector<std::string>{"GET /api/vaults/V1/meta", "PUT /api/vaults/V1",
                                      "GET /api/vault/meta", "PUT /api/vault"}));
  // The bodies are compared as text, so the order of the keys counts, and ordered_json keeps them
  // as inserted. The name is sent just for the vault with its own id; for "default" the name
  // "Standard" stays out of the body.
  nlohmann::ordered_json withName = {{"data", text}, {"vaultName", "Privat"}};
  EXPECT_EQ(fake_.requestsTo("PUT", "/api/vaults/V1").at(0).body, withName.dump());
  EXPECT_EQ(fake_.requestsTo("PUT", "/api/vault").at(0).body,
            nlohmann::ordered_json({{"data", text}}).dump());
  EXPECT_EQ(fake_.vaultText("V1"), text);
  EXPECT_EQ(fake_.vaultName("V1"), "Privat");
  EXPECT_EQ(fake_.vaultText("default"), text);
}

TEST_F(CloudVaultStorageTest, EqualChecksumsChangeNothing) {
  // The remote time is later, 5000 against 1000, and still nothing is pulled. Equal checksums end
  // the round after the meta request, before the times matter.
  fake_.seedVault("V1", envelope(5000, "same"));
  core::SyncResult result = syncAs("V1", "Privat", envelope(1000, "same"), infoOf(1000, "same"));
  EXPECT_EQ(result.action, core::SyncAction::noChange);
  EXPECT_EQ(result.message, "Tresor ist aktuell — keine Änderungen.");
  EXPECT_EQ(vaultRequests(), std::vector<std::string>{"GET /api/vaults/V1/meta"});
}

TEST_F(CloudVaultStorageTest, OnATieTheLocalTextWinsWithoutDataAndKeepsAnUnknownRemoteText) {
  // The remote text this device synced last: pushed over without a copy.
  const std::string local = envelope(1000, "local");
  fake_.seedVault("V1", envelope(1000, "known"));
  // Tells the client that the remote text with this checksum was already synced here. Overwriting
  // it loses nothing new, so the round goes straight from the meta to the push. Both times are
  // 1000, and a tie goes to the local side.
  client_->noteSynced("V1", "known");
  core::SyncResult result = syncAs("V1", "Privat", local, infoOf(1000, "local"));
  EXPECT_EQ(result.action, core::SyncAction::conflictResolved);
  EXPECT_EQ(result.message, "Konflikt aufgelöst: Lokale Version hat Vorrang.");
  // No data comes back when the local text wins, as the caller already holds it.
  EXPECT_EQ(result.data, std::nullopt);
  EXPECT_EQ(vaultRequests(),
            (std::vector<std::string>{"GET /api/vaults/V1/meta", "PUT /api/vaults/V1"}));
  EXPECT_EQ(fake_.vaultText("V1"), local);

  // A remote text of another device: kept as a conflict copy before the push.
  const std::string foreign = envelope(2000, "foreign");
  fake_.seedVault("V2", foreign);
  // Local wins with 3000 against 2000, but "foreign" was never noted as synced for V2. The round
  // therefore downloads that text and stores it as a copy before the push replaces it.
  syncAs("V2", "Beruf", envelope(3000, "mine"), infoOf(3000, "mine"));
  // The id can be worked out here because the fake clock still shows the time at which the copy
  // was made.
  const std::string copy = "V2-conflict-" + std::to_string(clock_.nowMs());
  EXPECT_EQ(fake_.vaultText(copy), foreign);
  EXPECT_EQ(fake_.vaultText("V2"), envelope(3000, "mine"));
  std::vector<std::string> seen = vaultRequests();
  // Skips the two requests of the V1 round, so that just the four of V2 are compared.
  EXPECT_EQ(std::vector<std::string>(seen.begin() + 2, seen.end()),
            (std::vector<std::string>{"GET /api/vaults/V2/meta", "GET /api/vaults/V2",
                                      "PUT /api/vaults/" + copy, "PUT /api/vaults/V2"}));
  // Has to stand before the next check, because listVaultIds() itself sends this request.
  EXPECT_TRUE(fake_.requestsTo("GET", "/api/vaults").empty());
  EXPECT_EQ(testing::runUntilComplete(client_->listVaultIds()).size(), 3u);
}

TEST_F(CloudVaultStorageTest, ANewerRemoteWinsAfterTheLocalTextIsSavedAndOlderCopiesGo) {
  const std::string local = envelope(1000, "local", "mine");
  const std::string remote = envelope(0, "remote", "theirs");
  fake_.seedVault("V1", remote);
  // The winner is chosen by the meta, not by the text: the remote file's own sync block says 0,
  // yet the meta's time in 2035 makes it newer than the local 1000.
  fake_.setMeta("V1", {{"lastModified", "2035-01-01T00:00:00Z"}, {"checksum", "remote"}});
  fake_.seedVault("V1-conflict-1000", "old copy");
  // Shares the beginning "V1" but belongs to the vault V10. It must survive, so a clean-up has to
  // match "V1-conflict-" as a whole and not just the id.
  fake_.seedVault("V10-conflict-1", "another vault's copy");
  const std::string copy = "V1-conflict-" + std::to_string(clock_.nowMs());

  core::SyncResult result = syncAs("V1", "Privat", local, infoOf(1000, "local"));
  // The clean-up is a separate call after the round. It lists the vaults and deletes the older
  // copy with 1000 in its id, but keeps the one this round has just stored.
  testing::runUntilComplete(client_->deleteConflictCopies());

  EXPECT_EQ(result.action, core::SyncAction::conflictResolved);
  EXPECT_EQ(result.data, remote);
  EXPECT_EQ(result.message,
            "Konflikt aufgelöst: Server-Version hat Vorrang. Lokale Version als Sicherungskopie "
            "gespeichert.");
  // The local text is stored before the remote one is fetched, so it is already kept when the
  // caller receives the data that replaces it.
  EXPECT_EQ(vaultRequests(),
            (std::vector<std::string>{"GET /api/vaults/V1/meta", "PUT /api/vaults/" + copy,
                                      "GET /api/vaults/V1", "GET /api/vaults",
                                      "DELETE /api/vaults/V1-conflict-1000"}));
  EXPECT_EQ(fake_.vaultText(copy), local);
  EXPECT_EQ(fake_.vaultIds(), (std::vector<std::string>{"V1", copy, "V10-conflict-1"}));
  // Storing the copy under another id must not leave that id as the current vault, or later
  // uploads would go into the copy.
  EXPECT_EQ(client_->currentVaultId(), "V1");
}

TEST_F(CloudVaultStorageTest, AFailedConflictCopyStillPullsAndDeletesNothing) {
  fake_.seedVault("V1", envelope(0, "remote"));
  fake_.setMeta("V1", {{"lastModified", 9'000'000'000'000}, {"checksum", "remote"}});
  fake_.seedVault("V1-conflict-1000", "old copy");
  const std::string copy = "/api/vaults/V1-conflict-" + std::to_string(clock_.nowMs());
  // Makes just the storing of the copy fail. The pull goes on, and the message leaves out the
  // sentence about a saved copy.
  fake_.script("PUT", copy, FakeAnswer::with(500));

  core::SyncResult result = syncAs("V1", "Privat", envelope(1000, "local"), infoOf(1000, "local"));
  testing::runUntilComplete(client_->deleteConflictCopies());

  EXPECT_EQ(result.data, envelope(0, "remote"));
  EXPECT_EQ(result.message, "Konflikt aufgelöst: Server-Version hat Vorrang.");
  // Without a new copy the clean-up does not even list the vaults, so the older copy remains as
  // the last one there is.
  EXPECT_TRUE(fake_.requestsTo("GET", "/api/vaults").empty());
  EXPECT_EQ(fake_.vaultIds(), (std::vector<std::string>{"V1", "V1-conflict-1000"}));
  // Checks that the current vault is V1 again after the failed copy too.
  testing::runUntilComplete(client_->uploadVault("next"));
  EXPECT_EQ(fake_.vaultText("V1"), "next");

  // The remote text cannot be had.
  fake_.script("GET", "/api/vaults/V1", FakeAnswer::with(404));
  // The remote side must look newer once more, with a checksum unlike the local one, so that the
  // round tries to pull. The meta then promises a text that the download answers with 404, which
  // gives an error result and not an exception.
  fake_.setMeta("V1", {{"lastModified", 9'000'000'000'000}, {"checksum", "remote"}});
  core::SyncResult missing = syncAs("V1", "Privat", envelope(1000, "local"), infoOf(1000, "local"));
  EXPECT_EQ(missing.action, core::SyncAction::error);
  EXPECT_EQ(missing.message, "Remote-Daten konnten nicht heruntergeladen werden.");
}

TEST_F(CloudVaultStorageTest, UploadFailuresByStatus) {
  struct Case {
    int status;
    std::string body;
    std::string failure;
  };
  // The status alone does not decide. A 423 becomes the key rotation failure just with that code
  // in its body and is a general server error otherwise. A 409 hands on serverLastModified when it
  // is a number; the text "123" is not converted and shows as null.
  const std::vector<Case> cases = {
      {423, R"({"code":"KEY_ROTATION_OVERDUE"})", "PellixCloudKeyRotationOverdueException"},
      {423, R"({"code":"locked"})",
       "PellixCloudException: Tresor konnte nicht hochgeladen werden: Server-Fehler (Status: "
       "423)"},
      {409, R"({"serverLastModified":123})",
       "PellixCloudConflictException: Konflikt mit aktuellem Zustand. (serverLastModified=123)"},
      {409, R"({"serverLastModified":"123"})",
       "PellixCloudConflictException: Konflikt mit aktuellem Zustand. (serverLastModified=null)"},
      {500, "",
       "PellixCloudException: Tresor konnte nicht hochgeladen werden: Server-Fehler. Bitte später "
       "erneut versuchen."},
  };
  client_->setCurrentVault("V1", "Privat");
  for (const Case& c : cases) {
    fake_.script("PUT", "/api/vaults/V1", FakeAnswer::with(c.status, c.body));
    auto upload = testing::startTracked(client_->uploadVault("text"));
    waitFor(upload);
    EXPECT_EQ(upload->failure(), c.failure) << c.status << " " << c.body;
  }
}

TEST_F(CloudVaultStorageTest, MetaListingRegistryAndDeletion) {
  client_->setCurrentVault("V1", "Privat");
  fake_.seedVault("V1", "{}");
  struct Case {
    nlohmann::json meta;
    int64_t lastModified;
    std::string checksum;
    std::string deviceId;
  };
  // A whole number is taken as it is, and an ISO time becomes milliseconds since 1970 with the
  // rest cut off: .0019 seconds add 1 ms, not 2. An unreadable text or a fraction such as 1.5
  // gives 0, and absent texts stay empty.
  const std::vector<Case> cases = {
      {{{"lastModified", 42}, {"checksum", "c"}, {"deviceId", "d"}}, 42, "c", "d"},
      {{{"lastModified", "2035-01-01T00:00:00.0019Z"}}, 2051222400001, "", ""},
      {{{"lastModified", "gestern"}, {"checksum", "c"}}, 0, "c", ""},
      {{{"lastModified", 1.5}}, 0, "", ""},
  };
  for (const Case& c : cases) {
    fake_.setMeta("V1", c.meta);
    std::optional<RemoteVaultMeta> meta = testing::runUntilComplete(client_->fetchRemoteMeta());
    // Even an unusable time must yield a meta, because an empty result would stand for a vault
    // that does not exist.
    ASSERT_TRUE(meta) << c.meta.dump();
    EXPECT_EQ(meta->lastModified, c.lastModified) << c.meta.dump();
    EXPECT_EQ(meta->checksum, c.checksum) << c.meta.dump();
    EXPECT_EQ(meta->deviceId, c.deviceId) << c.meta.dump();
  }

  // A 404 on the listing means there are no vaults, while a 500 is raised as a failure.
  fake_.script("GET", "/api/vaults", FakeAnswer::with(404));
  EXPECT_TRUE(testing::runUntilComplete(client_->listVaultIds()).empty());
  fake_.script("GET", "/api/vaults", FakeAnswer::with(500));
  auto listing = testing::startTracked(client_->listVaultIds());
  waitFor(listing);
  EXPECT_EQ(listing->failure(),
            "SyncApiException(500): Vault-Liste konnte nicht geladen werden (HTTP 500)");

  EXPECT_EQ(testing::runUntilComplete(client_->downloadRegistry()), std::nullopt);
  const std::string registry = R"({"vaults":[{"id":"V1","name":"Privat"}]})";
  testing::runUntilComplete(client_->uploadRegistry(registry));
  EXPECT_EQ(fake_.requestsTo("PUT", "/api/registry").at(0).body,
            nlohmann::ordered_json({{"data", registry}}).dump());
  EXPECT_EQ(testing::runUntilComplete(client_->downloadRegistry()), registry);
  fake_.script("PUT", "/api/registry", FakeAnswer::with(500));
  auto refused = testing::startTracked(client_->uploadRegistry(registry));
  waitFor(refused);
  EXPECT_EQ(refused->failure(), "SyncApiException(500): Registry-Upload fehlgeschlagen (HTTP 500)");
  // A 200 with a body that is no JSON is a format failure, unlike the absent registry above, which
  // is simply an empty result.
  fake_.script("GET", "/api/registry", FakeAnswer::with(200, "<html>"));
  auto unreadable = testing::startTracked(client_->downloadRegistry());
  waitFor(unreadable);
  EXPECT_TRUE(unreadable->failure().starts_with("FormatException: Registry-JSON ungueltig: "));

  testing::runUntilComplete(client_->deleteVault());
  EXPECT_EQ(fake_.vaultText("V1"), std::nullopt);
  // Deleting a vault that is already gone fails, whereas downloading it below succeeds with
  // nothing.
  auto gone = testing::startTracked(client_->deleteVault());
  waitFor(gone);
  EXPECT_EQ(gone->failure(),
            "PellixCloudException: Remote-Tresor konnte nicht gelöscht werden: Nicht gefunden.");
  auto download = testing::startTracked(client_->downloadVault());
  waitFor(download);
  EXPECT_EQ(download->failure(), "");
  // The value is nested: the outer optional says that the task delivered a result, the inner one
  // that there was no vault.
  EXPECT_EQ(*download->value, std::nullopt);
}

TEST_F(CloudVaultStorageTest, SignedOutNothingIsSent) {
  // Shares the store with the signed-in client but never loads a session from it, so it counts as
  // signed out.
  std::unique_ptr<CloudApiClient> signedOut = makeClient(store_, endpoint());
  // Requests may already have been logged during SetUp, so the count is compared before and after
  // instead of with zero.
  size_t before = fake_.requests().size();
  auto run = testing::startTracked(signedOut->sync("text", infoOf(1, "c")));
  waitFor(run);
  EXPECT_EQ(run->failure(), "PellixCloudException: Nicht bei Pellix Cloud angemeldet.");
  EXPECT_EQ(fake_.requests().size(), before);
}

}  // namespace
}  // namespace brimlode::cloud
