/*
 * Checks the plan of a vault key rotation: the new vault key, its wraps for members with a known
 * public key, the file to upload and the file to keep locally. The fixture shares a vault and adds
 * slots for u2 and u3 whose sealing keys are thrown away, so those slots can only be compared, not
 * opened. plan() builds the input from the open vault and a member list and passes it on with the
 * pins, which carry member keys from one plan to the next within a test.
 */
#include "sharing/key_rotation_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/crypto/vault_crypto.h"
#include "platform/base64.h"
#include "sharing/shared_vault_conversion.h"
#include "tests/core/support/read_error.h"
#include "tests/sharing/shared_vault_keys.h"
#include "tests/sharing/sharing_vault_fixture.h"

namespace brimlode::sharing {
namespace {

using core::VaultFile;
using core::VaultMember;
using platform::SecretBytes;
using testing::bytesOf;
using testing::kMasterPassword;
using testing::runUntilComplete;

class KeyRotationPlanTest : public testing::SharingVaultTest {
 protected:
  void SetUp() override {
    createVaultWithEntries({"Bank", "Mail"});
    runUntilComplete(convertToSharedVault(*service_, "u1", "anna@example.de"));
    // Members who joined: their slots seal the vault key with keys of their own.
    shared_ = VaultFile(*service_->activeVaultFile());
    for (const char* id : {"u2", "u3"}) {
      SecretBytes theirKey = core::secureRandomBytes32();
      core::CipherResult sealed = core::wrapVaultKey(*service_->vaultKey(), theirKey);
      // The sealing key is random and does not come from these kdf settings. They are there so
      // that a test can see them carried over into the new slot.
      shared_.members->emplace(id, VaultMember{.email = std::string(id) + "@example.de",
                                               .role = core::VaultMemberRole::editor,
                                               .wrappedVaultKey = sealed.ciphertext,
                                               .wrappingIv = sealed.iv,
                                               .wrappingTag = sealed.tag,
                                               .kdf = testing::cheapKdfConfig()});
    }
  }

  // Needs the vault open, as it dereferences the data and the kdf in use. The password key goes in
  // as a copy, so the service keeps its own and a test can plan more than once.
  KeyRotationStart start(std::vector<VaultMemberSummary> members) {
    return {.open = shared_,
            .data = *service_->vaultData(),
            .passwordKey = service_->passwordKey()->copy(),
            .kdf = *service_->kdfInUse(),
            .ownUserId = "u1",
            .deviceId = service_->deviceId(),
            .members = std::move(members)};
  }

  KeyRotationPlan plan(std::vector<VaultMemberSummary> members) {
    return runUntilComplete(planKeyRotation(start(std::move(members)), pins_));
  }

  // Throws for a missing wrap, so the test fails with the user's id instead of going on with empty
  // values.
  static core::CipherResult wrapOf(const KeyRotationPlan& plan, const std::string& userId) {
    for (const auto& wrapped : plan.memberWrappedKeys) {
      if (wrapped["userId"] == userId) {
        return {wrapped["wrappedVaultKey"], wrapped["wrappingIv"], wrapped["wrappingTag"]};
      }
    }
    throw std::runtime_error("no wrap for " + userId);
  }

  VaultFile shared_;
  X25519KeyPair u1_ = generateX25519KeyPair();
  X25519KeyPair u2_ = generateX25519KeyPair();
  MemberKeyPins pins_{preferences_, "default"};
};

TEST_F(KeyRotationPlanTest, MembersWithKeysGetTheNewKeyAndTheOwnerKeepsAPasswordSlot) {
  // Taken before planning, to be compared with the key the plan makes.
  const std::vector<uint8_t> oldKey = bytesOf(*service_->vaultKey());
  KeyRotationPlan made = plan({{"u1", "anna@example.de", "owner", u1_.publicKey},
                               {"u2", "u2@example.de", "editor", u2_.publicKey},
                               {"u3", "u3@example.de", "viewer", std::nullopt}});

  EXPECT_NE(bytesOf(made.vaultKey), oldKey);
  ASSERT_EQ(made.memberWrappedKeys.size(), 2u);
  // Position 1 is right behind the opening brace, so this fixes the order of the fields in the
  // text, which a comparison of values would not show.
  EXPECT_EQ(made.memberWrappedKeys[1].dump().find("\"userId\":\"u2\",\"wrappedVaultKey\""), 1u);
  // One ephemeral public key serves all wraps of a plan; each member combines it with the own
  // private key.
  SecretBytes u2Key = testing::openRotationWrap(u2_, made.ephemeralPublicKey, wrapOf(made, "u2"));
  EXPECT_EQ(bytesOf(u2Key), bytesOf(made.vaultKey));
  SecretBytes u1Key = testing::openRotationWrap(u1_, made.ephemeralPublicKey, wrapOf(made, "u1"));
  EXPECT_EQ(bytesOf(u1Key), bytesOf(made.vaultKey));

  // The uploaded file: its data opens with the new key, the owner's slot with the password, the
  // members' slots are still those of before.
  VaultFile blob = VaultFile::fromJsonText(made.encryptedBlob);
  EXPECT_EQ(testing::titlesOf(blob, made.vaultKey), (std::vector<std::string>{"Bank", "Mail"}));
  const VaultMember& ownInBlob = blob.members->at("u1");
  // An ephemeral key belongs to a slot sealed by key agreement. The owner's slot is sealed under
  // the password, although u1 also has a wrap in the list.
  EXPECT_FALSE(ownInBlob.wrappingEphemeralKey);
  EXPECT_EQ(ownInBlob.role, core::VaultMemberRole::owner);
  EXPECT_EQ(bytesOf(testing::openPasswordSlot(ownInBlob, kMasterPassword)), bytesOf(made.vaultKey));
  // The uploaded file leaves this slot alone, since the new wrap for u2 travels in the separate
  // list.
  EXPECT_EQ(blob.members->at("u2"), shared_.members->at("u2"));

  // The local file: the same, with u2's slot taking the wrap; u3 keeps the old one.
  const VaultMember& u2Slot = made.envelope.members->at("u2");
  EXPECT_EQ(u2Slot.wrappingEphemeralKey, made.ephemeralPublicKey);
  EXPECT_EQ(u2Slot.sealedKey().ciphertext, wrapOf(made, "u2").ciphertext);
  EXPECT_EQ(u2Slot.role, core::VaultMemberRole::editor);
  EXPECT_EQ(u2Slot.kdf, shared_.members->at("u2").kdf);
  // This slot still seals the old vault key, which does not open the new data. That is why u3 is
  // reported in cutOffEmails.
  EXPECT_EQ(made.envelope.members->at("u3"), shared_.members->at("u3"));
  EXPECT_EQ(made.envelope.members->at("u1"), ownInBlob);
  // Identical ciphertext in both files means that the data was encrypted once and reused.
  EXPECT_EQ(made.envelope.data, blob.data);
  EXPECT_EQ(made.cutOffEmails, (std::vector<std::string>{"u3@example.de"}));
}

TEST_F(KeyRotationPlanTest, WithoutAnyKeyNothingIsWrappedAndAChangedKeyIsNotTrusted) {
  KeyRotationPlan bare = plan({{"u2", "u2@example.de", "editor", std::nullopt}});
  // The list has to be an empty array and not null; an ephemeral key is made all the same.
  EXPECT_EQ(bare.memberWrappedKeys, nlohmann::ordered_json::array());
  EXPECT_EQ(platform::base64Decode(bare.ephemeralPublicKey).size(), 32u);
  EXPECT_EQ(bare.cutOffEmails, (std::vector<std::string>{"u2@example.de"}));

  // This plan pins the key of u2. Were it not wrapped here, the empty result further down would
  // prove nothing.
  ASSERT_EQ(plan({{"u2", "u2@example.de", "editor", u2_.publicKey}}).memberWrappedKeys.size(), 1u);
  X25519KeyPair substitute = generateX25519KeyPair();
  // A key that differs from the pinned one is treated like a missing one: no wrap, the address
  // reported, the old slot kept. The plan itself does not fail.
  KeyRotationPlan later = plan({{"u2", "u2@example.de", "editor", substitute.publicKey}});
  EXPECT_EQ(later.memberWrappedKeys, nlohmann::ordered_json::array());
  EXPECT_EQ(later.cutOffEmails, (std::vector<std::string>{"u2@example.de"}));
  EXPECT_EQ(later.envelope.members->at("u2"), shared_.members->at("u2"));
}

TEST_F(KeyRotationPlanTest, AMemberKeyOfTheWrongLengthOrOfLowOrderFailsThePlan) {
  const std::vector<std::pair<std::vector<uint8_t>, std::string>> cases = {
      {std::vector<uint8_t>(31, 7), "ArgumentError: Peer public key must be 32 bytes, got 31"},
      {std::vector<uint8_t>(32, 0), "VaultCryptoException: Key-Wrapping fehlgeschlagen: "},
  };
  for (const auto& [key, failure] : cases) {
    std::string peer = platform::base64Encode(key);
    std::string got = testing::errorTextOf([&] {
      // The ids become u31 and u32. With one shared id, a key pinned in the first case could make
      // the second look like a changed key, which is skipped quietly instead of failing the plan.
      plan({{"u" + std::to_string(key.size()), "x@example.de", "editor", peer}});
    });
    EXPECT_TRUE(got.starts_with(failure)) << got;
  }
}

}  // namespace
}  // namespace brimlode::sharing
