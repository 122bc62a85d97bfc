/*
 * Checks the vault calls of the cloud client, reading a manifest and uploading a batch of entries,
 * against scripted answers of the fake server. Each test starts signed in, scripts the answer for
 * one vault path and then compares either the parsed result or the exact body that was sent.
 * Answers that the client cannot use are expected as a SyncApiException with the HTTP status,
 * apart from the one that means a vault has no manifest.
 */
#include <gtest/gtest.h>

#include <string>

#include "cloud/cloud_api_client.h"
#include "core/records/exceptions.h"
#include "tests/fakes/fake_cloud_test.h"

namespace brimlode::cloud {
namespace {

using testing::FakeAnswer;

// client_ is built by its initialiser before SetUp runs, so it is there for signIn to use.
class CloudEntryStorageTest : public testing::FakeCloudTest {
 protected:
  void SetUp() override {
    FakeCloudTest::SetUp();
    signIn(*client_, store_, "a1", "r1");
  }

  // Scripts one answer and uses it up at once. Where a failure is expected, the tests start the
  // fetch as a tracked task instead, to look at the error itself.
  std::optional<VaultManifest> manifestAnswered(int status, const std::string& body) {
    fake_.script("GET", "/api/vaults/V1/manifest", FakeAnswer::with(status, body));
    return testing::runUntilComplete(client_->fetchManifest("V1"));
  }

  std::unique_ptr<CloudApiClient> client_ = makeClient();
};

// A time may lie up to one day, 86,400,000 ms, ahead of the clock, and that limit itself still
// counts as valid. Anything later becomes the current time; a negative time or one that is not a
// number becomes 0.
TEST_F(CloudEntryStorageTest, TheManifestIsReadWithItsTimesSanitised) {
  const int64_t now = clock_.nowMs();
  nlohmann::json manifest = {{"entries",
                              {{"plain", {{"modifiedAt", now - 5}, {"ciphertextSha256", "abc"}}},
                               {"ahead", {{"modifiedAt", now + 2 * 86'400'000}, {"deleted", true}}},
                               {"withinADay", {{"modifiedAt", now + 86'400'000}}},
                               {"negative", {{"modifiedAt", -3}}},
                               {"text", {{"modifiedAt", "gestern"}}},
                               {"noObject", 7}}},
                             {"version", 2},
                             {"vaultId", "V1"},
                             {"modifiedAt", now + 2 * 86'400'000},
                             {"settingsHash", "h"}};
  std::optional<VaultManifest> read =
      manifestAnswered(200, nlohmann::json{{"manifest", manifest}}.dump());

  ASSERT_TRUE(read.has_value());
  // Six entries go in and five come out: the one whose value is a plain 7 is dropped without
  // failing the rest. An entry with a bad time is kept.
  EXPECT_EQ(read->entries.size(), 5u);
  EXPECT_EQ(read->entries["plain"].modifiedAt, now - 5);
  EXPECT_EQ(read->entries["plain"].ciphertextSha256, "abc");
  EXPECT_FALSE(read->entries["plain"].deleted);
  EXPECT_EQ(read->entries["ahead"].modifiedAt, now);
  EXPECT_TRUE(read->entries["ahead"].deleted);
  EXPECT_EQ(read->entries["withinADay"].modifiedAt, now + 86'400'000);
  EXPECT_EQ(read->entries["negative"].modifiedAt, 0);
  EXPECT_EQ(read->entries["text"].modifiedAt, 0);
  EXPECT_EQ(read->version, 2);
  EXPECT_EQ(read->vaultId, "V1");
  // The manifest's own time follows the same rule as its entries: two days ahead is cut back to
  // now.
  EXPECT_EQ(read->modifiedAt, now);
  EXPECT_EQ(read->settingsHash, "h");
}

TEST_F(CloudEntryStorageTest, OnlyTheServersNotMigratedAnswerMeansNoManifest) {
  // Both the 404 and the code are needed for an empty result. A 404 with another code or no body
  // is an error, so a missing vault is not taken for one without a manifest.
  EXPECT_FALSE(manifestAnswered(404, R"({"code":"VAULT_NOT_V2"})").has_value());
  for (auto [status, body] : std::vector<std::pair<int, std::string>>{
           {404, ""}, {404, R"({"code":"other"})"}, {500, ""}, {403, ""}}) {
    fake_.script("GET", "/api/vaults/V1/manifest", FakeAnswer::with(status, body));
    auto asked = testing::startTracked(client_->fetchManifest("V1"));
    waitFor(asked);
    // Rethrowing the stored error lets the test check its type as well as its status. The last
    // handler names the row when some other type arrives, and the loop goes on.
    try {
      std::rethrow_exception(asked->error);
    } catch (const core::SyncApiException& error) {
      EXPECT_EQ(error.statusCode(), status) << body;
    } catch (...) {
      ADD_FAILURE() << status << " " << body << ": another failure";
    }
  }
  // "default" is asked for under its own name.
  fake_.script("GET", "/api/vaults/default/manifest",
               FakeAnswer::with(404, R"({"code":"VAULT_NOT_V2"})"));
  // Unlike vaultPath, which maps this id to /vault, the manifest path keeps it.
  testing::runUntilComplete(client_->fetchManifest("default"));
  EXPECT_EQ(fake_.requestsTo("GET", "/api/vaults/default/manifest").size(), 1u);
}

TEST_F(CloudEntryStorageTest, ABatchCarriesSettingsAndFinalizeOnlyWhenAsked) {
  fake_.script("POST", "/api/vaults/V1/batch-entries",
               FakeAnswer::with(200, R"({"written":1,"skipped":0,"finalized":false})"));
  // With no settings and finalize false, neither key appears in the body at all, not even as null
  // or false.
  V2BatchResult first = testing::runUntilComplete(client_->uploadEntryBatch(
      "V1", {{.entryId = "e1", .data = "AAAA", .modifiedAt = 5}}, false, std::nullopt));
  fake_.script("POST", "/api/vaults/V1/batch-entries",
               FakeAnswer::with(200, R"({"written":0,"skipped":2,"finalized":true})"));
  // An empty batch is still sent, with entries as an empty array, so a last call can carry just
  // the settings and the finalize flag.
  V2BatchResult last =
      testing::runUntilComplete(client_->uploadEntryBatch("V1", {}, true, std::string("U0VU")));

  EXPECT_EQ(first.written, 1);
  EXPECT_FALSE(first.finalized);
  EXPECT_EQ(last.skipped, 2);
  EXPECT_TRUE(last.finalized);
  std::vector<testing::LoggedRequest> posts =
      fake_.requestsTo("POST", "/api/vaults/V1/batch-entries");
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].body, R"({"entries":[{"entryId":"e1","data":"AAAA","modifiedAt":5}]})");
  EXPECT_EQ(posts[1].body, R"({"entries":[],"settings":"U0VU","finalize":true})");

  fake_.script("POST", "/api/vaults/V1/batch-entries", FakeAnswer::with(413));
  auto refused = testing::startTracked(client_->uploadEntryBatch("V1", {}, true, std::nullopt));
  waitFor(refused);
  EXPECT_TRUE(refused->failure().starts_with("SyncApiException(413)")) << refused->failure();
}

}  // namespace
}  // namespace brimlode::cloud
