/*
 * Tests the vault encryption at its text interface, where ciphertext, nonce and tag travel as
 * base64, together with key wrapping, the checksum and random keys. The refusal tests run an
 * action through cryptoFailure and compare the whole message. A failed authentication has one
 * fixed text per operation, while a decoding error is appended to the operation's prefix;
 * formatErrorOf obtains that error from the decoder itself.
 */
#include "core/crypto/vault_crypto.h"
#include "core/envelope/vault_encryption_config.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/records/exceptions.h"
#include "platform/base64.h"
#include "platform/brimlode_exception.h"
#include "platform/utf8.h"
#include "tests/core/support/crypto_test_support.h"

namespace brimlode::core {
namespace {

using platform::SecretBytes;

// GCM cannot tell a wrong key from changed data, so the message has to name both.
constexpr char kWrongPassword[] =
    "Entschlüsselung fehlgeschlagen: Falsches Passwort oder beschädigte Daten.";
constexpr char kWrongUnwrapKey[] = "Key-Unwrapping fehlgeschlagen: Ungültiger Schlüssel oder Code.";

SecretBytes keyOf(uint8_t fill) { return SecretBytes(std::vector<uint8_t>(32, fill)); }

// The message of the VaultCryptoException that `action` raises.
std::string cryptoFailure(const std::function<void()>& action) {
  // Exceptions of other types pass through and fail the test, so an error that was not mapped
  // cannot go unnoticed.
  try {
    action();
  } catch (const VaultCryptoException& e) {
    EXPECT_EQ(e.toString(), "VaultCryptoException: " + e.message());
    return e.message();
  }
  ADD_FAILURE() << "no VaultCryptoException";
  return {};
}

// Flips the lowest bit of the first decoded byte of a base64 text.
std::string flipFirstBit(const std::string& base64) {
  // The change is made on the decoded bytes, because an altered base64 character could make the
  // text invalid and stop it before the tag is checked.
  std::vector<uint8_t> bytes = platform::base64Decode(base64);
  // Throws on an empty input instead of writing out of bounds.
  bytes.at(0) ^= 0x01;
  return platform::base64Encode(bytes);
}

std::string formatErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::FormatError& e) {
    return e.toString();
  }
  ADD_FAILURE() << "no FormatError";
  return {};
}

TEST(VaultCryptoTest, SealsOpenAgainWithFreshNoncesEachTime) {
  const SecretBytes key = keyOf(0x11);
  for (const std::string& text :
       std::vector<std::string>{std::string(), std::string("a"),
                                std::string("Grüße — „Tresor“ … 🔐"), std::string(100000, 'x')}) {
    CipherResult first = encryptVaultText(text, key);
    CipherResult second = encryptVaultText(text, key);
    // GCM keeps the length, and size() counts bytes and not characters, so the two agree for the
    // umlauts as well.
    EXPECT_EQ(platform::base64Decode(first.ciphertext).size(), text.size());
    EXPECT_EQ(platform::base64Decode(first.iv).size(), 12u);
    EXPECT_EQ(platform::base64Decode(first.tag).size(), 16u);
    EXPECT_NE(first.iv, second.iv);
    // A one-byte ciphertext matches under another nonce once in 256 runs.
    if (text.size() >= 16) {
      EXPECT_NE(first.ciphertext, second.ciphertext);
    }
    EXPECT_EQ(decryptVaultText(first.ciphertext, first.iv, first.tag, key), text);
    EXPECT_EQ(decryptVaultText(second.ciphertext, second.iv, second.tag, key), text);
    const VaultEncryptionConfig block = encryptionConfigOf(first);
    // The comparison of the whole text also pins the order of the fields and the absence of
    // spaces.
    EXPECT_EQ(jsonTextOf(block), "{\"algorithm\":\"aes-256-gcm\",\"iv\":\"" + first.iv +
                                     "\",\"tag\":\"" + first.tag + "\"}");
  }
}

TEST(VaultCryptoTest, AnyChangeGivesTheWrongPasswordMessage) {
  const SecretBytes key = keyOf(0x22);
  SecretBytes otherKey = key.copy();
  // This is the top bit of the last key byte, so a cipher that used only part of the key would
  // still open the data.
  otherKey.data()[31] ^= 0x80;
  const CipherResult sealed = encryptVaultText("{\"entries\":[]}", key);
  const SecretBytes vaultKey = keyOf(0x33);
  const CipherResult wrapped = wrapVaultKey(vaultKey, key);

  // The change receives its own copy of the result, so sealed and wrapped stay intact for the
  // following cases. The key is a pointer to a local above, which has to outlive the table.
  struct Case {
    const char* name;
    std::function<CipherResult(CipherResult)> change;
    const SecretBytes* key;
  };
  const Case cases[] = {
      {"one key bit", [](CipherResult r) { return r; }, &otherKey},
      {"ciphertext bit",
       [](CipherResult r) {
         r.ciphertext = flipFirstBit(r.ciphertext);
         return r;
       },
       &key},
      {"nonce bit",
       [](CipherResult r) {
         r.iv = flipFirstBit(r.iv);
         return r;
       },
       &key},
      {"tag bit",
       [](CipherResult r) {
         r.tag = flipFirstBit(r.tag);
         return r;
       },
       &key},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CipherResult text = c.change(sealed);
    EXPECT_EQ(cryptoFailure([&] { decryptVaultText(text.ciphertext, text.iv, text.tag, *c.key); }),
              kWrongPassword);
    // The same change is applied to the wrapped key, whose refusal must use the unwrapping text.
    CipherResult keySeal = c.change(wrapped);
    EXPECT_EQ(
        cryptoFailure([&] { unwrapVaultKey(keySeal.ciphertext, keySeal.iv, keySeal.tag, *c.key); }),
        kWrongUnwrapKey);
  }
}

TEST(VaultCryptoTest, BadBase64IsNotTakenForAWrongPassword) {
  const SecretBytes key = keyOf(0x44);
  const CipherResult sealed = encryptVaultText("text", key);
  const std::string bad = "not*base64";
  const std::string decoderError = formatErrorOf([&] { platform::base64Decode(bad); });
  ASSERT_FALSE(decoderError.empty());
  // The values 0, 1 and 2 select ciphertext, nonce and tag. Each round starts from a fresh copy,
  // so exactly one field is bad.
  for (int field = 0; field < 3; ++field) {
    CipherResult broken = sealed;
    (field == 0 ? broken.ciphertext : field == 1 ? broken.iv : broken.tag) = bad;
    EXPECT_EQ(
        cryptoFailure([&] { decryptVaultText(broken.ciphertext, broken.iv, broken.tag, key); }),
        "Entschlüsselung fehlgeschlagen: " + decoderError);
    // A sealed text can stand in for a wrapped key here, since decoding fails before the content
    // matters.
    EXPECT_EQ(cryptoFailure([&] { unwrapVaultKey(broken.ciphertext, broken.iv, broken.tag, key); }),
              "Key-Unwrapping fehlgeschlagen: " + decoderError);
  }
}

TEST(VaultCryptoTest, MalformedUtf8PlaintextIsRefused) {
  const SecretBytes key = keyOf(0x55);
  // The byte C3 starts a two-byte character and needs a follower from 80 to BF, but 28 is an
  // opening parenthesis.
  const std::string malformed = "ok \xC3\x28";
  // Sealing accepts the malformed bytes; the refusal comes after a successful authentication, when
  // the opened text is checked.
  const CipherResult sealed = encryptVaultText(malformed, key);
  const std::string utf8Error =
      formatErrorOf([&] { platform::requireValidUtf8(malformed, "decrypted vault text"); });
  EXPECT_EQ(cryptoFailure([&] { decryptVaultText(sealed.ciphertext, sealed.iv, sealed.tag, key); }),
            "Entschlüsselung fehlgeschlagen: " + utf8Error);
}

TEST(VaultCryptoTest, KeysOfTheWrongLengthAreRefused) {
  const SecretBytes shortKey(std::vector<uint8_t>(16, 1));
  // Both operations name the expected and the actual length, each behind its own prefix.
  EXPECT_EQ(cryptoFailure([&] { encryptVaultText("x", shortKey); }),
            "Verschlüsselung fehlgeschlagen: key must be 32 bytes, got 16");
  EXPECT_EQ(cryptoFailure([&] { wrapVaultKey(keyOf(1), shortKey); }),
            "Key-Wrapping fehlgeschlagen: key must be 32 bytes, got 16");
}

TEST(VaultCryptoTest, WrappedVaultKeyOpensToACopy) {
  const SecretBytes wrappingKey = keyOf(0x66);
  SecretBytes vaultKey = secureRandomBytes32();
  const CipherResult wrapped = wrapVaultKey(vaultKey, wrappingKey);
  // The raw 32 bytes are sealed, not a text form of them, which would be longer.
  EXPECT_EQ(platform::base64Decode(wrapped.ciphertext).size(), 32u);
  SecretBytes unwrapped = unwrapVaultKey(wrapped.ciphertext, wrapped.iv, wrapped.tag, wrappingKey);
  EXPECT_EQ(testing::toHex(unwrapped), testing::toHex(vaultKey));
  // The copy has a buffer of its own, so wiping one key leaves the other usable.
  EXPECT_NE(unwrapped.data(), vaultKey.data());
}

TEST(VaultCryptoTest, ChecksumIsStableAndFollowsEveryCharacter) {
  // A fixed answer is needed because comparing two fresh checksums would not notice a changed
  // algorithm or encoding.
  EXPECT_EQ(vaultChecksum("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
  const std::string payload = R"({"entries":[],"categories":[]})";
  EXPECT_EQ(vaultChecksum(payload), vaultChecksum(payload));
  std::string changed = payload;
  // Index 3 is the first n of "entries", so the payload keeps its length and differs in one
  // character.
  changed[3] = 'E';
  EXPECT_NE(vaultChecksum(changed), vaultChecksum(payload));
}

TEST(VaultCryptoTest, RandomBytesAndWiping) {
  SecretBytes first = secureRandomBytes32();
  SecretBytes second = secureRandomBytes32();
  ASSERT_EQ(first.size(), 32u);
  EXPECT_NE(testing::toHex(first), testing::toHex(second));
  wipeSecretBytes(first);
  // Wiping keeps the size: 32 zero bytes give 64 zero digits.
  EXPECT_EQ(testing::toHex(first), std::string(64, '0'));
}

}  // namespace
}  // namespace brimlode::core
