/*
 * Tests the upload that moves a vault to the per-entry format. After a good sync run the server is
 * asked for the vault's manifest; if it reports the vault as not migrated, the entries go up in
 * batches, each sealed under the vault key and bound to its id, and the last batch adds the
 * settings and the finalize mark. The tests read the batches back from the fake routes and open
 * them with the key to check the content. Sync run and migration end separately, so both are
 * awaited.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cloud/v2_entry_crypto.h"
#include "core/crypto/aes_gcm.h"
#include "platform/base64.h"
#include "tests/cloud/sync_service_fixture.h"
#include "tests/fakes/fake_entry_routes.h"

namespace brimlode::cloud {
namespace {

using namespace std::chrono_literals;
using testing::FakeAnswer;

// The migration to the per-entry format as a good own-cloud run starts it.
class V2MigrationTest : public SyncServiceRunsTest {
 protected:
  // Adds the entries in a single change, so even 450 of them cause one save. Titles are numbered
  // from 0, such as "e0". The callback holds its own copy of the list and does not depend on this
  // function's local.
  void addEntries(size_t count, const std::string& prefix) {
    std::vector<core::VaultEntry> entries;
    for (size_t i = 0; i < count; ++i) {
      entries.push_back(core::VaultEntry{.title = prefix + std::to_string(i), .password = "pw"});
    }
    testing::runUntilComplete(vault_.changeVault([entries](core::VaultData& data) {
      data.entries.insert(data.entries.end(), entries.begin(), entries.end());
    }));
  }
  // A sync run of the active vault and the migration it starts, to their ends.
  void syncAndMigrate() {
    testing::runUntilComplete(sync_.syncNow());
    waitUntil([&] { return !vault_.v2MigrationRunning(); });
  }
  // Counts how often the migration check asked about this vault, whether or not an upload
  // followed.
  size_t manifestRequests(const std::string& vaultId) const {
    return fake_.requestsTo("GET", "/api/vaults/" + vaultId + "/manifest").size();
  }
  static std::vector<uint8_t> bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
  }
  // Opens nonce || ciphertext || tag under the key with the associated data.
  static std::string open(const std::vector<uint8_t>& sealed, const platform::SecretBytes& key,
                          const std::vector<uint8_t>& aad) {
    std::span<const uint8_t> all(sealed);
    platform::SecretBytes plain =
        core::aesGcmOpen(key, all.subspan(12, all.size() - 28), all.first(12), all.last(16), aad);
    return std::string(plain.textView());
  }

  testing::FakeEntryRoutes entries_{fake_, clock_};
};

TEST_F(V2MigrationTest, AVaultOf450EntriesGoesUpInBatchesOf200SealedToTheirIds) {
  addEntries(450, "e");
  // A separate copy, used to open the uploaded records independently of the session.
  const platform::SecretBytes key = vault_.vaultKey()->copy();
  const std::vector<core::VaultEntry> expected = vault_.vaultData()->entries;
  std::vector<double> progress;
  // Collects the progress at each notification while the migration runs; the filter leaves out
  // those sent before and after it.
  platform::Subscription watching = vault_.addListener([&] {
    if (vault_.v2MigrationRunning()) progress.push_back(vault_.v2MigrationProgress());
  });

  syncAndMigrate();

  std::vector<nlohmann::json> batches = entries_.batches("default");
  ASSERT_EQ(batches.size(), 3u);
  std::vector<size_t> sizes;
  // Runs on across the batches, so the entries must arrive complete, without repeats and in the
  // vault's order.
  size_t next = 0;
  for (size_t b = 0; b < batches.size(); ++b) {
    const bool last = b == 2;
    sizes.push_back(batches[b]["entries"].size());
    // The finalize mark must not come early: it would declare the vault migrated while entries are
    // still to be sent.
    EXPECT_EQ(batches[b].contains("settings"), last);
    EXPECT_EQ(batches[b].contains("finalize"), last);
    for (const nlohmann::json& record : batches[b]["entries"]) {
      const core::VaultEntry& entry = expected[next++];
      const std::string text = core::jsonTextOf(entry);
      std::vector<uint8_t> sealed = platform::base64Decode(record["data"].get<std::string>());
      EXPECT_EQ(record["entryId"], entry.id);
      EXPECT_EQ(record["modifiedAt"], entry.modifiedAt);
      // Nonce, text and tag with nothing added: a text of 100 bytes gives 12 + 100 + 16 = 128.
      EXPECT_EQ(sealed.size(), 12 + text.size() + 16);
      EXPECT_EQ(open(sealed, key, v2EntryAad(entry.id)), text);
    }
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{200, 200, 50}));
  EXPECT_EQ(batches[2]["finalize"], true);
  EXPECT_EQ(open(platform::base64Decode(batches[2]["settings"].get<std::string>()), key,
                 v2SettingsAad("default")),
            core::jsonTextOf(vault_.vaultData()->settings));

  // Bound to its place: another id, or one byte of the label changed, does not open it.
  std::vector<uint8_t> first =
      platform::base64Decode(batches[0]["entries"][0]["data"].get<std::string>());
  EXPECT_THROW(open(first, key, v2EntryAad(expected[1].id)), core::AesGcmAuthenticationError);
  // Flips a single bit inside the label and leaves the id alone, which shows that the label is
  // authenticated too.
  std::vector<uint8_t> changedLabel = v2EntryAad(expected[0].id);
  changedLabel[3] ^= 0x20;
  EXPECT_THROW(open(first, key, changedLabel), core::AesGcmAuthenticationError);

  // One value at the start and one after each batch: 0, 200 of 450, 400 of 450, then all. After
  // the end the progress falls back to 0.
  EXPECT_EQ(progress, (std::vector<double>{0.0, 200.0 / 450, 400.0 / 450, 1.0}));
  EXPECT_EQ(vault_.v2MigrationProgress(), 0.0);
  EXPECT_TRUE(entries_.hasManifest("default"));
  // Migrated: the next run only asks.
  syncAndMigrate();
  EXPECT_EQ(entries_.batches("default").size(), 3u);
}

TEST_F(V2MigrationTest, OnlyAMissingManifestStartsAnUpload) {
  // A manifest: nothing to send.
  entries_.setManifest("default", {{"entries", nlohmann::json::object()}, {"version", 2}});
  syncAndMigrate();
  // The check was made, so the absence of batches is a decision and not a run that never got this
  // far.
  EXPECT_EQ(manifestRequests("default"), 1u);
  EXPECT_TRUE(entries_.batches("default").empty());

  // A 404 that is not the server's "not migrated": nothing sent, asked again next run.
  entries_.setManifest("default", nullptr);
  // A bare 404 without the server's own code may come from something else on the way, so it must
  // not be read as "not migrated".
  fake_.script("GET", "/api/vaults/default/manifest", FakeAnswer::with(404));
  // Gives the next run a change to push before it asks for the manifest again.
  addEntries(1, "x");
  syncAndMigrate();
  EXPECT_EQ(manifestRequests("default"), 2u);
  EXPECT_TRUE(entries_.batches("default").empty());
  EXPECT_FALSE(vault_.v2MigrationRunning());
}

TEST_F(V2MigrationTest, AnEmptyVaultSendsOneFinalBatchWithoutEntries) {
  syncAndMigrate();
  std::vector<nlohmann::json> batches = entries_.batches("default");
  // With no entries there would be no batch to carry the settings and the finalize mark, so one is
  // sent anyway, with an empty array in place of the entries.
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0]["entries"], nlohmann::json::array());
  EXPECT_EQ(batches[0]["finalize"], true);
  EXPECT_TRUE(batches[0].contains("settings"));
}

// The migration must stay with the vault it was started for. If it read the active vault after the
// manifest's answer, it would send the second vault's entries, or seal with the second key, under
// the first vault's id.
TEST_F(V2MigrationTest, ASwitchWhileTheManifestIsAskedForNeverMixesTheVaults) {
  addEntries(3, "eins-");
  std::set<std::string> firstIds;
  for (const core::VaultEntry& entry : vault_.vaultData()->entries) firstIds.insert(entry.id);
  // Copied while the first vault is active, since vaultKey() follows the active vault.
  const platform::SecretBytes firstKey = vault_.vaultKey()->copy();
  core::VaultMeta second = testing::runUntilComplete(vault_.addVault("Beruf", false, firmVaults_));
  core::VaultMeta first = *vault_.currentVault();
  testing::runUntilComplete(vault_.switchVault(second));
  // The second vault gets entries of its own, so that a mix-up would show in the ids sent.
  addEntries(2, "zwei-");
  testing::runUntilComplete(vault_.switchVault(first));

  fake_.script("GET", "/api/vaults/" + first.id + "/manifest", FakeAnswer::own(1s));
  auto run = testing::startTracked(sync_.syncNow());
  waitUntil([&] { return manifestRequests(first.id) == 1; });
  // The switch falls between the manifest request and its answer, which is held for one second.
  testing::runUntilComplete(vault_.switchVault(second));
  clock_.advanceBy(1s);
  waitFor(run);
  waitUntil([&] { return !vault_.v2MigrationRunning(); });

  std::vector<nlohmann::json> batches = entries_.batches(first.id);
  ASSERT_EQ(batches.size(), 1u);
  std::set<std::string> sent;
  for (const nlohmann::json& record : batches[0]["entries"]) {
    sent.insert(record["entryId"].get<std::string>());
    // The opened text is not needed: open() throws if a record was sealed with another key or for
    // another id, and that fails the test.
    open(platform::base64Decode(record["data"].get<std::string>()), firstKey,
         v2EntryAad(record["entryId"].get<std::string>()));
  }
  // Compared as sets: exactly the first vault's three ids, none missing and none from the other
  // vault.
  EXPECT_EQ(sent, firstIds);
  EXPECT_TRUE(entries_.batches(second.id).empty());
}

}  // namespace
}  // namespace brimlode::cloud
