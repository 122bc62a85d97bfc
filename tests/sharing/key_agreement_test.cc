/*
 * Checks the X25519 key agreement and the wrapping key derived from it: against a published key
 * pair with fixed results, between two fresh pairs, and against a Python script. The label given
 * to deriveSharedWrappingKey separates uses, so one agreement yields a different key for each
 * label tested. The remaining tests cover peer keys that must be refused and the wiping of private
 * keys.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/records/exceptions.h"
#include "platform/argument_error.h"
#include "platform/base64.h"
#include "sharing/shared_wrapping_key.h"
#include "sharing/vault_key.h"
#include "sharing/x25519_key_pair.h"
#include "tests/core/support/crypto_test_support.h"
#include "tests/core/support/read_error.h"
#include "tests/support/python_script.h"

namespace brimlode::sharing {
namespace {

using core::testing::fromHex;
using core::testing::toHex;
using platform::SecretBytes;

// RFC 7748, section 6.1.
const std::string kAlicePrivate =
    "77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a";
const std::string kAlicePublic = "hSDwCYkwp1R0i33ctD73Wg2/Og0mOBr066SpjqqbTmo=";
const std::string kBobPublic = "3p7bfXt9wbTTW2HC7OQ1Nz+DQ8hbeGdNrfx+FG+IK08=";

X25519KeyPair alice() {
  std::vector<uint8_t> key = fromHex(kAlicePrivate);
  return {kAlicePublic, SecretBytes(key)};
}

TEST(KeyAgreementTest, TheRfc7748PairGivesTheKnownKeysForBothLabels) {
  struct Case {
    std::string label;
    std::string key;
  };
  const std::vector<Case> cases = {
      {std::string(kRotationInfoLabel),
       "2da7c3176c4437642391245592d932949fd3642555a8ee16bcd80eabb4910b1a"},
      {"emergency-share-v1", "4a6982f83b46d847f82b236d9d4f4d3bd3d4b945ac5b189d676dd1a0335699e4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toHex(deriveSharedWrappingKey(alice(), c.label, kBobPublic)), c.key) << c.label;
  }
  // The public key can be recomputed from the private one, so the two halves of a pair can be
  // checked against each other.
  EXPECT_EQ(x25519PublicKeyOf(alice().privateKey), kAlicePublic);
}

// A second implementation (Debian's python3-cryptography) agrees on fresh pairs: both sides of
// each agreement give the one key.
TEST(KeyAgreementTest, FreshPairsAgreeWithEachOtherAndWithASecondImplementation) {
  X25519KeyPair own = generateX25519KeyPair();
  X25519KeyPair peer = generateX25519KeyPair();
  ASSERT_EQ(own.privateKey.size(), 32u);
  EXPECT_EQ(platform::base64Decode(own.publicKey).size(), 32u);
  EXPECT_EQ(x25519PublicKeyOf(own.privateKey), own.publicKey);
  EXPECT_NE(own.publicKey, peer.publicKey);

  SecretBytes ours = deriveSharedWrappingKey(own, kRotationInfoLabel, peer.publicKey);
  // Swapping the roles, own private key with the other's public key, must lead to the same result.
  // That is what lets a recipient open what a sender wrapped.
  EXPECT_EQ(toHex(deriveSharedWrappingKey(peer, kRotationInfoLabel, own.publicKey)), toHex(ours));
  EXPECT_NE(toHex(deriveSharedWrappingKey(own, "emergency-share-v1", peer.publicKey)), toHex(ours));

  // The script gets the raw inputs, salt and label included, and not the result, so it has to work
  // out the key independently.
  nlohmann::json task = {{"private", toHex(own.privateKey)},
                         {"peer", peer.publicKey},
                         {"salt", std::string(kKeyAgreementSalt)},
                         {"info", std::string(kRotationInfoLabel)}};
  const std::string script =
      std::string(BRIMLODE_SOURCE_DIR) + "/tests/sharing/key_agreement_crosscheck.py";
  EXPECT_EQ(testing::runDebianPython(script, task.dump()), toHex(ours));
}

TEST(KeyAgreementTest, PeerKeysOfTheWrongLengthOrOfLowOrderGiveNoKey) {
  // The lengths on either side of the valid 32. Both are proper base64, so the failure comes from
  // the length check after decoding.
  for (size_t length : {31u, 33u}) {
    std::string peer = platform::base64Encode(std::vector<uint8_t>(length, 9));
    EXPECT_EQ(testing::errorTextOf([&] { deriveSharedWrappingKey(alice(), "x", peer); }),
              "ArgumentError: Peer public key must be 32 bytes, got " + std::to_string(length));
  }
  // This key has the right length and passes that check, so it fails later, in the agreement. Only
  // the start of the message is compared.
  std::string zero = platform::base64Encode(std::vector<uint8_t>(32, 0));
  std::string failure =
      testing::errorTextOf([&] { deriveSharedWrappingKey(alice(), kRotationInfoLabel, zero); });
  EXPECT_TRUE(failure.starts_with("VaultCryptoException: Key-Wrapping fehlgeschlagen: "))
      << failure;
  // Text that cannot be decoded fails as a third kind of error, before a length is known.
  EXPECT_TRUE(testing::errorTextOf([&] {
                deriveSharedWrappingKey(alice(), "x", "no base64!");
              }).starts_with("FormatException"));
}

TEST(KeyAgreementTest, WipingAPairClearsOnlyThePrivateKey) {
  X25519KeyPair pair = generateX25519KeyPair();
  const std::string publicKey = pair.publicKey;
  wipeSecretBytes(pair);
  // Wiping overwrites the bytes but keeps the length: 32 zero bytes give 64 hex digits.
  EXPECT_EQ(toHex(pair.privateKey), std::string(64, '0'));
  EXPECT_EQ(pair.publicKey, publicKey);
  SecretBytes first = generateVaultKey();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_NE(toHex(first), toHex(generateVaultKey()));
}

}  // namespace
}  // namespace brimlode::sharing
