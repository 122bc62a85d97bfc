/*
 * Checks how a password key is tested against a vault file and how its slot is replaced, for the
 * legacy, personal and shared layouts. Layouts builds real sealed files from two random keys, so
 * an "opens" result comes from actual decryption and not from canned data. The replacement test
 * feeds its result back into checkPasswordKey, which ties the two functions together.
 */
#include "core/envelope/vault_key_slots.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/crypto/vault_crypto.h"
#include "core/envelope/vault_envelope.h"
#include "core/records/vault_data.h"
#include "tests/core/support/recovery_test_vaults.h"

namespace brimlode::core {
namespace {

using platform::SecretBytes;

// Envelopes of the three layouts over one vault key, sealed for `passwordKey`.
struct Layouts {
  // Both keys are drawn once per Layouts object, so all files built from the same object share
  // them. A vault key wrapped again from that object therefore fits each of its files that has a
  // key slot.
  SecretBytes passwordKey = secureRandomBytes32();
  SecretBytes vaultKey = secureRandomBytes32();

  // The payload is sealed with the password key itself. No vault key is involved, so there is no
  // slot that could be replaced.
  VaultFile legacy() const {
    VaultFile file = sealVaultData(VaultData{}, passwordKey, "device");
    // The password key is random and not derived with this configuration, which only fills the
    // field.
    file.kdf = testing::cheapKdfConfig();
    return file;
  }
  // Two steps: the payload is sealed with the vault key, and the vault key is wrapped with the
  // password key. Changing the password thus needs a new wrapping but no new sealing.
  VaultFile personal() const {
    VaultFile file = sealVaultData(VaultData{}, vaultKey, "device");
    file.kdf = testing::cheapKdfConfig();
    CipherResult wrapped = wrapVaultKey(vaultKey, passwordKey);
    file.setWrappedKey(wrapped);
    return file;
  }
  VaultFile shared(bool viaKeyAgreement = false) const {
    VaultFile file = sealVaultData(VaultData{}, vaultKey, "device");
    file.version = 2;
    file.isShared = true;
    CipherResult wrapped = wrapVaultKey(vaultKey, passwordKey);
    // Creates the empty member map; the optional must hold a value before it is dereferenced
    // below.
    file.members.emplace();
    (*file.members)["u1"] =
        VaultMember{"a@example.org", VaultMemberRole::owner,   wrapped.ciphertext, wrapped.iv,
                    wrapped.tag,     testing::cheapKdfConfig()};
    // The slot's key is still wrapped with the password key. The check reports viaKeyAgreement
    // because this field is set, not because unwrapping failed.
    if (viaKeyAgreement) (*file.members)["u1"].wrappingEphemeralKey = "ephemeral";
    return file;
  }
};

// The personal layout ignores the user id: "u1" opens it although it has no members.
TEST(VaultKeySlotsTest, ChecksAPasswordKeyInEveryLayout) {
  Layouts layouts;
  SecretBytes otherKey = secureRandomBytes32();
  struct Case {
    const char* name;
    VaultFile file;
    std::optional<std::string> userId;
    // Holds a reference, so the keys must outlive the list of cases. Both are declared before it
    // in the test.
    const SecretBytes& key;
    PasswordKeyCheck expected;
  };
  std::vector<Case> cases;
  cases.push_back(
      {"legacy", layouts.legacy(), std::nullopt, layouts.passwordKey, PasswordKeyCheck::opens});
  cases.push_back(
      {"legacy wrong", layouts.legacy(), std::nullopt, otherKey, PasswordKeyCheck::wrongKey});
  cases.push_back(
      {"personal", layouts.personal(), "u1", layouts.passwordKey, PasswordKeyCheck::opens});
  cases.push_back(
      {"personal wrong", layouts.personal(), std::nullopt, otherKey, PasswordKeyCheck::wrongKey});
  cases.push_back({"shared", layouts.shared(), "u1", layouts.passwordKey, PasswordKeyCheck::opens});
  // Without a user id the answer is wrongKey even for the right key; noMemberSlot is kept for an
  // id that has no entry, as in the next case.
  cases.push_back({"shared without user id", layouts.shared(), std::nullopt, layouts.passwordKey,
                   PasswordKeyCheck::wrongKey});
  cases.push_back({"shared without the user's slot", layouts.shared(), "u2", layouts.passwordKey,
                   PasswordKeyCheck::noMemberSlot});
  cases.push_back({"shared through a key agreement", layouts.shared(true), "u1",
                   layouts.passwordKey, PasswordKeyCheck::viaKeyAgreement});
  for (const Case& row : cases) {
    EXPECT_EQ(checkPasswordKey(row.file, row.userId, row.key), row.expected) << row.name;
  }
}

// A refused replacement must leave the file untouched, so the complete text before and after is
// compared. A successful one must open with the new key.
TEST(VaultKeySlotsTest, ReplacesOnlyASlotThatExists) {
  Layouts layouts;
  SecretBytes newKey = secureRandomBytes32();
  // Wraps the existing vault key, not a new one, since the payloads remain sealed with it.
  CipherResult wrapped = wrapVaultKey(layouts.vaultKey, newKey);
  VaultKdfConfig kdf = testing::cheapKdfConfig();

  VaultFile legacy = layouts.legacy();
  std::string legacyBefore = legacy.toJsonText();
  EXPECT_FALSE(replacePasswordKeySlot(legacy, std::nullopt, wrapped, kdf));
  EXPECT_EQ(legacy.toJsonText(), legacyBefore);
  VaultFile foreign = layouts.shared();
  std::string foreignBefore = foreign.toJsonText();
  EXPECT_FALSE(replacePasswordKeySlot(foreign, "u2", wrapped, kdf));
  EXPECT_EQ(foreign.toJsonText(), foreignBefore);

  VaultFile personal = layouts.personal();
  ASSERT_TRUE(replacePasswordKeySlot(personal, std::nullopt, wrapped, kdf));
  EXPECT_EQ(personal.kdf, kdf);
  EXPECT_EQ(checkPasswordKey(personal, std::nullopt, newKey), PasswordKeyCheck::opens);

  // Starts from a slot made through a key agreement. The replacement has to clear the ephemeral
  // key, or the final check would still answer viaKeyAgreement instead of opens. Email and role
  // belong to the member and are kept.
  VaultFile shared = layouts.shared(true);
  ASSERT_TRUE(replacePasswordKeySlot(shared, "u1", wrapped, kdf));
  const VaultMember& slot = shared.members->at("u1");
  EXPECT_EQ(slot.email, "a@example.org");
  EXPECT_EQ(slot.role, VaultMemberRole::owner);
  EXPECT_EQ(slot.kdf, kdf);
  EXPECT_FALSE(slot.wrappingEphemeralKey);
  EXPECT_EQ(checkPasswordKey(shared, "u1", newKey), PasswordKeyCheck::opens);
}

}  // namespace
}  // namespace brimlode::core
