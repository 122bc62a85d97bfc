/*
 * Tests the cryptography under emergency access in three layers: making or checking the user's
 * X25519 key pair, sealing a share for one contact, and collecting the vault keys that the master
 * password opens. The private key goes to the server sealed under the password, and the public key
 * is kept in the preferences once the stored pair is accepted. The tests put altered blobs or
 * vault files in place and then look at the exact error text, at what was kept or at what was
 * sent.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/crypto/key_derivation.h"
#include "core/envelope/new_wrapped_vault_key.h"
#include "core/envelope/vault_envelope.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "sharing/emergency_keypair.h"
#include "sharing/emergency_private_key.h"
#include "sharing/emergency_share_envelope.h"
#include "sharing/emergency_vault_keys.h"
#include "sharing/encrypted_keypair_blob.h"
#include "tests/core/support/read_error.h"
#include "tests/sharing/emergency_test.h"
#include "tests/sharing/shared_vault_keys.h"

namespace brimlode::sharing {
namespace {

using core::VaultFile;
using platform::SecretBytes;
using testing::bytesOf;
using testing::kMasterPassword;
using testing::runUntilComplete;

SecretBytes password(const std::string& text = kMasterPassword) {
  return SecretBytes::fromText(text);
}

class EmergencyKeypairTest : public testing::EmergencyTest {
 protected:
  // Builds a blob under a chosen password, so that a test can spoil one part of it at a time.
  EncryptedKeypairBlob seal(const X25519KeyPair& pair, const std::string& with = kMasterPassword) {
    return runUntilComplete(
        encryptEmergencyPrivateKey(pair, password(with), testing::cheapKdfConfig()));
  }
  std::string ensure(const std::string& with = kMasterPassword) {
    return runUntilComplete(ensureEmergencyKeypair(*emergencyService_, "a1", password(with),
                                                   testing::cheapKdfConfig()));
  }
  // Runs the task on the main context until it is done and returns its error as text, so that kind
  // and message are compared together.
  std::string ensureFailure(const std::string& with = kMasterPassword) {
    auto started = testing::startTracked(ensureEmergencyKeypair(
        *emergencyService_, "a1", password(with), testing::cheapKdfConfig()));
    testing::iterateMainContextUntil(&started->done);
    return started->failure();
  }
  // Replaces the settings as a whole, so nothing of an earlier case remains.
  void storeOnServer(const std::string& publicKey, const nlohmann::json& blob) {
    emergency_.settings() = {{"publicKey", publicKey}, {"encryptedPrivateKey", blob}};
  }
};

TEST_F(EmergencyKeypairTest, ANewPairIsSealedWithThePasswordSentAndKept) {
  const std::string publicKey = ensure();

  ASSERT_EQ(fake_.requestsTo("PUT", "/api/emergency/settings").size(), 1u);
  const std::string sent = fake_.requestsTo("PUT", "/api/emergency/settings")[0].body;
  // The raw text is compared because the order of fields matters here, and nlohmann::json would
  // sort them by name when parsed.
  EXPECT_TRUE(
      sent.starts_with(R"({"publicKey":")" + publicKey + R"(","encryptedPrivateKey":{"data":")"))
      << sent;
  EXPECT_LT(sent.find("\"tag\""), sent.find("\"kdf\""));
  EXPECT_EQ(preferences_.getString(kEmergencyPublicKeyPreference), publicKey);

  EncryptedKeypairBlob blob =
      EncryptedKeypairBlob::fromJson(emergency_.settings()["encryptedPrivateKey"]);
  X25519KeyPair opened = runUntilComplete(decryptEmergencyPrivateKey(blob, password(), publicKey));
  // Deriving the public key again from the opened private key proves that the two belong together.
  EXPECT_EQ(x25519PublicKeyOf(opened.privateKey), publicKey);

  // The next time the stored pair is checked and kept, nothing is sent.
  preferences_.remove(kEmergencyPublicKeyPreference);
  EXPECT_EQ(ensure(), publicKey);
  EXPECT_EQ(fake_.requestsTo("PUT", "/api/emergency/settings").size(), 1u);
  EXPECT_EQ(preferences_.getString(kEmergencyPublicKeyPreference), publicKey);
}

TEST_F(EmergencyKeypairTest, AWrongPasswordAndDamagedDataAreToldApart) {
  X25519KeyPair pair = generateX25519KeyPair();
  const nlohmann::ordered_json good = seal(pair).toJson();
  storeOnServer(pair.publicKey, good);
  // The blob is intact, so the only cause left is the password.
  EXPECT_EQ(ensureFailure("falsch"),
            "EmergencyKeypairException(wrongMasterPassword): Gespeicherter Emergency-Key lässt "
            "sich nicht entsperren. Bitte Master-Passwort prüfen.");

  nlohmann::json noKdf = good;
  noKdf.erase("kdf");
  nlohmann::json numberData = good;
  numberData["data"] = 5;
  // Sealed properly but a byte short of the 32 an X25519 key has: decryption succeeds, and only a
  // look at the length can catch it.
  X25519KeyPair shortPair{pair.publicKey, SecretBytes(31)};
  const nlohmann::ordered_json shortKey = seal(shortPair).toJson();
  // Here the good blob is stored beside another pair's public key. It opens with the password, and
  // only a comparison with the key inside shows the mismatch.
  X25519KeyPair foreign = generateX25519KeyPair();
  const std::vector<std::pair<std::string, std::pair<std::string, nlohmann::json>>> damaged = {
      {"no kdf", {pair.publicKey, noKdf}},
      {"data a number", {pair.publicKey, numberData}},
      {"a 31-byte key", {pair.publicKey, shortKey}},
      {"another pair's public key", {foreign.publicKey, good}},
  };
  for (const auto& [name, stored] : damaged) {
    storeOnServer(stored.first, stored.second);
    EXPECT_EQ(ensureFailure(),
              "EmergencyKeypairException(localBlobCorrupt): Die lokal gespeicherte "
              "Notfall-Schlüsseldatei ist beschädigt. Bitte den Notfall-Schlüssel zurücksetzen "
              "und Kontakte neu einladen.")
        << name;
  }
  EXPECT_FALSE(preferences_.containsKey(kEmergencyPublicKeyPreference));
  EXPECT_EQ(testing::errorTextOf([&] { EncryptedKeypairBlob::fromJson(noKdf); }),
            "FormatException: EncryptedKeypairBlob.fromJson: kdf field missing");

  // With a public key but no sealed private key there is nothing to open: the password is not
  // tested and the public key is kept.
  emergency_.settings() = {{"publicKey", pair.publicKey}};
  EXPECT_EQ(ensure(), pair.publicKey);
  EXPECT_EQ(preferences_.getString(kEmergencyPublicKeyPreference), pair.publicKey);
}

TEST_F(EmergencyKeypairTest, TheShareEnvelopeOpensForTheContactAlone) {
  X25519KeyPair own = generateX25519KeyPair();
  X25519KeyPair contact = generateX25519KeyPair();
  const std::vector<uint8_t> bytes = {3, 1, 4, 1, 5};
  const std::string envelope = encryptEmergencyShare(contact.publicKey, own, SecretBytes(bytes));
  // ordered_json keeps the order of the text, which the list of keys below depends on.
  nlohmann::ordered_json decoded =
      nlohmann::ordered_json::parse(platform::base64DecodeToString(envelope));
  std::vector<std::string> keys;
  for (const auto& item : decoded.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"v", "senderPub", "ct", "iv", "tag"}));
  EXPECT_EQ(decoded["v"], 1);
  EXPECT_EQ(decoded["senderPub"], own.publicKey);
  EXPECT_EQ(bytesOf(openShare(contact, envelope)), bytes);
  // The envelope carries the sender's public key, yet a third pair cannot derive the same secret,
  // and opening fails with an error, not with wrong bytes.
  EXPECT_THROW(openShare(generateX25519KeyPair(), envelope), core::VaultCryptoException);
}

class EmergencyVaultKeysTest : public testing::EmergencyTest {
 protected:
  static SecretBytes passwordKey(const std::string& text, const core::VaultKdfConfig& kdf) {
    return runUntilComplete(core::deriveVaultKey(text, kdf));
  }
  // Only a shared record names a user; "u1" has to match the member slot of the team vault below.
  static core::VaultMeta record(const std::string& id, bool shared = false) {
    core::VaultMeta meta{.id = id, .name = id};
    if (shared) {
      meta.isShared = true;
      meta.userId = "u1";
    }
    return meta;
  }
};

TEST_F(EmergencyVaultKeysTest, ThePasswordGivesTheKeysOfThePersonalAndTheSharedVault) {
  createVault();
  const std::vector<uint8_t> personalKey = bytesOf(*service_->vaultKey());
  const core::VaultData data;
  // A legacy vault: the password key seals the payload, there is no vault key.
  core::VaultKdfConfig legacyKdf = testing::cheapKdfConfig();
  VaultFile legacy = core::sealVaultData(data, passwordKey(kMasterPassword, legacyKdf), "d");
  legacy.kdf = legacyKdf;
  // A shared vault with the slot of u1, under parameters of its own.
  SecretBytes teamKey = core::secureRandomBytes32();
  core::VaultKdfConfig slotKdf = testing::cheapKdfConfig();
  VaultFile team = core::sealVaultData(data, teamKey, "d");
  team.version = 2;
  team.isShared = true;
  // Two keys are in play: the password key, under the slot's own parameters, wraps the team key,
  // and the team key seals the payload.
  core::CipherResult slot = core::wrapVaultKey(teamKey, passwordKey(kMasterPassword, slotKdf));
  team.members.emplace();
  team.members->emplace("u1", core::VaultMember{.email = "anna@example.de",
                                                .role = core::VaultMemberRole::owner,
                                                .wrappedVaultKey = slot.ciphertext,
                                                .wrappingIv = slot.iv,
                                                .wrappingTag = slot.tag,
                                                .kdf = slotKdf});
  // A vault under another password.
  core::VaultKdfConfig otherKdf = testing::cheapKdfConfig();
  core::NewWrappedVaultKey otherKey =
      core::newWrappedVaultKey(passwordKey("anderes Passwort", otherKdf), otherKdf);
  VaultFile other = core::sealVaultData(data, otherKey.vaultKey, "d");
  core::attachWrappedKey(other, otherKey);
  for (const auto& [id, file] : std::vector<std::pair<std::string, const VaultFile*>>{
           {"legacy", &legacy}, {"team", &team}, {"other", &other}}) {
    runUntilComplete(core::writeVaultFile(core::vaultFilePath(id), *file));
  }
  runUntilComplete(core::writeVaultRegistry(
      core::vaultDirectory(), {record("default"), record("legacy"), record("team", true),
                               record("other"), record("missing")}));

  std::map<std::string, SecretBytes> keys =
      runUntilComplete(collectEmergencyVaultKeys(*service_, password()));
  // Two of five records give a key. "legacy" has no vault key, "other" does not open with this
  // password, and "missing" has no file written for it; they are left out without stopping the
  // rest.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(bytesOf(keys.at("default")), personalKey);
  EXPECT_EQ(bytesOf(keys.at("team")), bytesOf(teamKey));

  service_->lock();
  // A locked service gives an empty map and no exception, even with the right password.
  EXPECT_TRUE(runUntilComplete(collectEmergencyVaultKeys(*service_, password())).empty());
}

}  // namespace
}  // namespace brimlode::sharing
