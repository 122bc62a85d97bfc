/*
 * Rotates the key of a shared vault against a fake server and then compares three places: the
 * posted request body, the local vault file and the key held by the open service. The fixture
 * builds a vault with slots for three users, and the fake's member list decides who gets the new
 * key. The tests change that list, script an answer or make the disk fail, run the rotation on the
 * main context until it ends, and read back what it left. A failure before the file write must
 * leave the old state usable; one after the upload must leave a mark in the preferences.
 */
#include "sharing/vault_key_rotation.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/crypto/vault_crypto.h"
#include "core/storage/vault_storage.h"
#include "platform/base64.h"
#include "sharing/member_key_pins.h"
#include "sharing/resync_mark.h"
#include "sharing/shared_vault_conversion.h"
#include "tests/fakes/fake_shared_vault_routes.h"
#include "tests/sharing/shared_vault_keys.h"
#include "tests/sharing/sharing_cloud_fixture.h"
#include "tests/support/failing_file_system.h"

namespace brimlode::sharing {
namespace {

using core::VaultFile;
using core::VaultMember;
using platform::SecretBytes;
using testing::bytesOf;
using testing::FakeAnswer;
using testing::FakeSharedVaultRoutes;
using testing::kMasterPassword;
using testing::runUntilComplete;
using testing::startTracked;

// Compared as a whole vector, so the order in which the entries come back counts too.
const std::vector<std::string> kTitles = {"Bank", "Mail", "Shop"};

class VaultKeyRotationTest : public testing::SharingCloudTest {
 protected:
  // A shared vault of u1 (this user) with the slots of u2 and u3, who joined elsewhere, opened
  // with the password; the fake lists u1 and u2 with their keys and u3 without.
  void SetUp() override {
    // The password slot of u1 comes from the conversion, so the vault has to be converted before
    // the slots of the others join it.
    createVaultWithEntries(kTitles);
    runUntilComplete(convertToSharedVault(*service_, "u1", "anna@example.de"));
    addSlotsOfMembersWhoJoinedElsewhere({"u2", "u3"}, "@example.de");
    signIn();
    listMembers(u2_.publicKey);
  }

  // Without a key u2 is listed the way u3 always is. A later call for the same vault replaces the
  // earlier list, which the tests use to change the members between two rotations.
  void listMembers(const std::optional<std::string>& u2Key, const std::string& vault = "v1") {
    nlohmann::json u2 = {{"userId", "u2"}, {"email", "u2@example.de"}, {"role", "editor"}};
    if (u2Key) u2["memberPublicKey"] = *u2Key;
    routes_.setMembers(vault,
                       FakeSharedVaultRoutes::membersAnswer(
                           {{{"userId", "u1"},
                             {"email", "anna@example.de"},
                             {"role", "owner"},
                             {"memberPublicKey", u1_.publicKey}},
                            u2,
                            {{"userId", "u3"}, {"email", "u3@example.de"}, {"role", "viewer"}}}));
  }

  KeyRotationResult rotate(const std::string& vault = "v1") {
    return runUntilComplete(rotation_.rotateVaultKey(vault));
  }
  // Turns the exception of a rotation into text of the form "Type: message", so that a test can
  // compare the kind of failure and its wording in one step.
  std::string failureOfRotation(const std::string& vault = "v1") {
    auto started = startTracked(rotation_.rotateVaultKey(vault));
    testing::iterateMainContextUntil(&started->done);
    return started->failure();
  }

  // The file, the keys and the entries are those of before, and the vault still saves and opens.
  void expectUnchanged(const std::string& fileBefore, const std::vector<uint8_t>& keyBefore) {
    EXPECT_EQ(fileText(), fileBefore);
    EXPECT_EQ(bytesOf(*service_->vaultKey()), keyBefore);
    // Read before the add, so the last check covers the old entries plus one. "Neu" stays in the
    // vault: a loop of five cases takes it from three entries to eight, and the caller must read
    // the file text anew each time.
    std::vector<std::string> titles = entryTitles();
    core::VaultEntry entry;
    entry.title = "Neu";
    runUntilComplete(service_->addEntry(service_->currentVaultId(), entry));
    // After the lock the entries have to come from the file, opened by the password. A file whose
    // password slot and entries belong to different keys would fail here even if the service had
    // looked right before.
    service_->lock();
    unlock();
    titles.push_back("Neu");
    EXPECT_EQ(entryTitles(), titles);
  }

  FakeSharedVaultRoutes routes_{fake_};
  // Dereferences service_ and client_ while the fixture is being constructed, which is before
  // SetUp runs, so the base class has to create both in its constructor.
  VaultKeyRotation rotation_{*service_, *client_, preferences_};
  // New pairs for each test. Of u1_ only the public half is used, in the member list; u2_ is used
  // whole, to open the wrap posted for u2.
  X25519KeyPair u1_ = generateX25519KeyPair();
  X25519KeyPair u2_ = generateX25519KeyPair();
};

TEST_F(VaultKeyRotationTest, MembersWithKeysGetTheNewKeyAndThePasswordStillOpensTheVault) {
  const std::vector<uint8_t> oldKey = bytesOf(*service_->vaultKey());
  int hookCalls = 0;
  service_->setAfterChangeHook([&] { ++hookCalls; });

  KeyRotationResult result = rotate();

  // u3 has a slot in the vault but no public key in the list, so nothing can be wrapped for that
  // user. The result names such members by e-mail address, not by user id.
  EXPECT_EQ(result.membersWithoutNewKey, (std::vector<std::string>{"u3@example.de"}));
  ASSERT_EQ(routes_.rotations("v1").size(), 1u);
  const std::string posted = fake_.requestsTo("POST", "/api/vaults/v1/rotate-key").at(0).body;
  // nlohmann::json sorts the keys of an object it parses, so the order of the fields can be
  // checked only in the raw text.
  EXPECT_TRUE(posted.starts_with(R"({"encryptedBlob":)")) << posted;
  EXPECT_LT(posted.find("\"ephemeralPublicKey\""), posted.find("\"memberWrappedKeys\""));
  nlohmann::json body = routes_.rotations("v1").at(0);
  ASSERT_EQ(body["memberWrappedKeys"].size(), 2u);
  const nlohmann::json& u2Wrap = body["memberWrappedKeys"][1];
  EXPECT_EQ(u2Wrap["userId"], "u2");
  // Opens the wrap as u2 would, with u2's own key pair. The new key thus comes from the request
  // alone, and the checks below hold the service, the uploaded blob and the local file against it.
  SecretBytes newKey = testing::openRotationWrap(
      u2_, body["ephemeralPublicKey"],
      {u2Wrap["wrappedVaultKey"], u2Wrap["wrappingIv"], u2Wrap["wrappingTag"]});
  EXPECT_NE(bytesOf(newKey), oldKey);
  EXPECT_EQ(bytesOf(*service_->vaultKey()), bytesOf(newKey));
  VaultFile blob = VaultFile::fromJsonText(body["encryptedBlob"].get<std::string>());
  EXPECT_EQ(testing::titlesOf(blob, newKey), kTitles);
  // The slot of u1 stays a password slot: the uploaded blob must give the new key to the unchanged
  // master password as well.
  EXPECT_EQ(bytesOf(testing::openPasswordSlot(blob.members->at("u1"), kMasterPassword)),
            bytesOf(newKey));

  VaultFile local = VaultFile::fromJsonText(fileText());
  // The slot of u2 needs the ephemeral public key of this rotation to be opened, so it is stored
  // beside the wrap. The slot of u1 is opened by the password and has none.
  EXPECT_EQ(local.members->at("u2").wrappingEphemeralKey, body["ephemeralPublicKey"]);
  EXPECT_FALSE(local.members->at("u1").wrappingEphemeralKey);
  EXPECT_EQ(testing::titlesOf(local, newKey), kTitles);
  EXPECT_EQ(hookCalls, 1);
  service_->lock();
  unlock();
  EXPECT_EQ(entryTitles(), kTitles);
  EXPECT_EQ(bytesOf(*service_->vaultKey()), bytesOf(newKey));
}

TEST_F(VaultKeyRotationTest, WithoutAnyMemberKeyTheRotationIsPostedWithAnEmptyList) {
  routes_.setMembers("v1", FakeSharedVaultRoutes::membersAnswer(nlohmann::json::array()));
  EXPECT_TRUE(rotate().membersWithoutNewKey.empty());
  ASSERT_EQ(routes_.rotations("v1").size(), 1u);
  // The list must be sent as an empty array, not as null or a missing field, and the ephemeral key
  // is made even though nothing is wrapped with it.
  EXPECT_EQ(routes_.rotations("v1")[0]["memberWrappedKeys"], nlohmann::json::array());
  EXPECT_EQ(
      platform::base64Decode(routes_.rotations("v1")[0]["ephemeralPublicKey"].get<std::string>())
          .size(),
      32u);
}

TEST_F(VaultKeyRotationTest, AFailureBeforeTheWriteLeavesEverythingAsItWas) {
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string failure;
    // Counts requests that reached the route, whatever it answered: 1 for the scripted 500, 0
    // where the rotation stops at the member list.
    size_t rotationsPosted;
  };
  const std::vector<Case> cases = {
      {"rotate-key 500",
       [&] { fake_.script("POST", "/api/vaults/v1/rotate-key", FakeAnswer::with(500)); },
       "PellixCloudException: Server-Fehler. Bitte später erneut versuchen.", 1},
      {"members 403", [&] { fake_.script("GET", "/api/vaults/v1/members", FakeAnswer::with(403)); },
       "PellixCloudException: Zugriff verweigert.", 0},
      {"members answer no object", [&] { routes_.setMembers("v1", nlohmann::json::array()); },
       "FormatException: Members answer: no JSON object", 0},
      {"members no list",
       [&] {
         routes_.setMembers("v1", {{"members", "u2"}});
       },
       "FormatException: Members answer: members is no list", 0},
      {"a member key of 33 bytes",
       [&] {
         // An X25519 public key has 32 bytes. One byte more must stop the whole rotation before
         // anything is posted, not merely skip this member.
         routes_.setMembers(
             "v1",
             FakeSharedVaultRoutes::membersAnswer(
                 {{{"userId", "u5"},
                   {"memberPublicKey", platform::base64Encode(std::vector<uint8_t>(33, 1))}}}));
       },
       "ArgumentError: Peer public key must be 32 bytes, got 33", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = fileText();
    const std::vector<uint8_t> keyBefore = bytesOf(*service_->vaultKey());
    // The fake keeps the rotations of earlier cases, so only the difference belongs to this one.
    const size_t postedBefore = routes_.rotations("v1").size();
    c.arrange();
    EXPECT_EQ(failureOfRotation(), c.failure);
    EXPECT_EQ(routes_.rotations("v1").size() - postedBefore, c.rotationsPosted);
    expectUnchanged(before, keyBefore);
    // A scripted answer is used up by one request, but a list given to setMembers stays, so the
    // good list has to be put back for the next case.
    listMembers(u2_.publicKey);
  }
}

TEST_F(VaultKeyRotationTest, AFailedWriteAfterTheUploadMarksTheVaultForAResync) {
  // Keys already kept: no preference is written before the vault file.
  rotate();
  const std::string before = fileText();
  const std::vector<uint8_t> keyBefore = bytesOf(*service_->vaultKey());
  {
    // The rename fails, so the new contents never take the place of the vault file. The block ends
    // the failing disk before the file is read again below.
    testing::FailingFileSystem disk(testing::FailingFileSystem::Call::rename, 1, EIO);
    EXPECT_TRUE(failureOfRotation().starts_with(
        "LocalStorageException: Fehler beim Speichern der Tresor-Datei: "));
  }
  // One from the rotation at the start and one from the failed run: the server already has the new
  // key's blob while the device keeps the old file, which is why the mark is set.
  EXPECT_EQ(routes_.rotations("v1").size(), 2u);
  EXPECT_EQ(preferences_.getBool(resyncRequiredKey("default")), true);
  EXPECT_EQ(fileText(), before);
  EXPECT_EQ(bytesOf(*service_->vaultKey()), keyBefore);
}

TEST_F(VaultKeyRotationTest, TwoRotationsAtOnceShareOneRunAndItsFailure) {
  // Scripted for one request only. A second run would post again and get another answer, so equal
  // failures and single requests together show that both callers waited for the same run.
  fake_.script("POST", "/api/vaults/v1/rotate-key", FakeAnswer::with(500));
  auto first = startTracked(rotation_.rotateVaultKey("v1"));
  auto second = startTracked(rotation_.rotateVaultKey("v1"));
  testing::iterateMainContextWhile([&] { return !first->done || !second->done; });
  EXPECT_EQ(first->failure(),
            "PellixCloudException: Server-Fehler. Bitte später erneut versuchen.");
  EXPECT_EQ(second->failure(), first->failure());
  EXPECT_EQ(routes_.rotations("v1").size(), 1u);
  EXPECT_EQ(fake_.requestsTo("GET", "/api/vaults/v1/members").size(), 1u);
}

TEST_F(VaultKeyRotationTest, AMemberListedWithAnotherKeyLaterGetsNoWrapAndIsNamed) {
  rotate();
  // The first rotation remembers the key it wrapped for u2. The next one compares the listed key
  // with this and refuses the substitute under the same user id.
  EXPECT_EQ(preferences_.getString(MemberKeyPins::preferenceKey("v1", "u2")), u2_.publicKey);
  X25519KeyPair substitute = generateX25519KeyPair();
  listMembers(substitute.publicKey);
  KeyRotationResult second = rotate();
  EXPECT_EQ(second.membersWithoutNewKey,
            (std::vector<std::string>{"u2@example.de", "u3@example.de"}));
  nlohmann::json body = routes_.rotations("v1").at(1);
  ASSERT_EQ(body["memberWrappedKeys"].size(), 1u);
  EXPECT_EQ(body["memberWrappedKeys"][0]["userId"], "u1");
}

TEST_F(VaultKeyRotationTest, VaultIdsAreOnePathSegmentAndRefusalsComeFirst) {
  // The fake knows the vault by its encoded id: "/" becomes %2F and "?" becomes %3F. Unencoded,
  // the id would split the path and start a query.
  listMembers(u2_.publicKey, "a%2Fb%3Fc");
  rotate("a/b?c");
  EXPECT_EQ(fake_.requestsTo("GET", "/api/vaults/a%2Fb%3Fc/members").size(), 1u);
  EXPECT_EQ(routes_.rotations("a%2Fb%3Fc").size(), 1u);

  const size_t requests = fake_.requests().size();
  runUntilComplete(client_->logout());
  EXPECT_EQ(failureOfRotation(), "PellixCloudException: Nicht bei Pellix Cloud angemeldet.");
  // Still signed out, and now locked too. The message speaks of the vault, so that check comes
  // before the one for the sign-in.
  service_->lock();
  EXPECT_EQ(failureOfRotation(),
            "VaultServiceException: Nur entsperrte, geteilte Tresore können den Vault-Key "
            "rotieren.");
  EXPECT_EQ(fake_.requests().size(), requests + 1);  // the sign-out only
}

}  // namespace
}  // namespace brimlode::sharing
