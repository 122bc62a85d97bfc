/*
 * Seals and opens vault texts and vault keys with AES-GCM and carries the binary parts as base64
 * text. Both kinds of sealing go through sealBytes and both kinds of opening through openSeal;
 * they differ in their messages and in the check made on the plaintext. Errors inside those two
 * helpers surface as VaultCryptoException, while the checksum and random functions throw
 * std::runtime_error.
 */
#include "core/crypto/vault_crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "core/crypto/aes_gcm.h"
#include "core/records/exceptions.h"
#include "platform/async/unhandled_exception.h"
#include "platform/base64.h"
#include "platform/utf8.h"

namespace brimlode::core {

namespace {

using platform::SecretBytes;

// Must be called from within a catch block, since std::current_exception() is null elsewhere.
std::string currentErrorText() { return platform::describeException(std::current_exception()); }

CipherResult sealBytes(std::span<const uint8_t> plaintext, const SecretBytes& key,
                       std::string_view failurePrefix) {
  try {
    // The copy is made inside the try, so a failure here is reported with the prefix like any
    // other.
    SecretBytes keyObject = key.copy();
    AesGcmSealed sealed = aesGcmSeal(keyObject, plaintext);
    return {platform::base64Encode(sealed.ciphertext), platform::base64Encode(sealed.nonce),
            platform::base64Encode(sealed.tag)};
  } catch (...) {
    throw VaultCryptoException(std::string(failurePrefix) + currentErrorText());
  }
}

// Opens a seal given as base64 texts; `check` runs on the plaintext before it is handed out.
template <class Check>
SecretBytes openSeal(std::string_view ciphertext, std::string_view iv, std::string_view tag,
                     const SecretBytes& key, std::string_view failurePrefix,
                     std::string_view authenticationFailure, Check check) {
  try {
    SecretBytes keyObject = key.copy();
    std::vector<uint8_t> ciphertextBytes = platform::base64Decode(ciphertext);
    std::vector<uint8_t> ivBytes = platform::base64Decode(iv);
    std::vector<uint8_t> tagBytes = platform::base64Decode(tag);
    SecretBytes plaintext = aesGcmOpen(keyObject, ciphertextBytes, ivBytes, tagBytes);
    // Runs after authentication, so a wrong key is reported as such and not as malformed text. A
    // check that throws ends in the general handler below, and the plaintext never reaches the
    // caller.
    check(plaintext);
    return plaintext;
  } catch (const AesGcmAuthenticationError&) {
    // An authentication failure gets one fixed message without the underlying error text; other
    // errors, such as bad base64, keep their text behind the prefix.
    throw VaultCryptoException(std::string(authenticationFailure));
  } catch (...) {
    throw VaultCryptoException(std::string(failurePrefix) + currentErrorText());
  }
}

}  // namespace

CipherResult encryptVaultText(std::string_view text, const SecretBytes& key) {
  SecretBytes plaintext = SecretBytes::fromText(text);
  return sealBytes(plaintext.view(), key, "Verschlüsselung fehlgeschlagen: ");
}

SecretBytes openVaultText(std::string_view ciphertext, std::string_view iv, std::string_view tag,
                          const SecretBytes& key) {
  return openSeal(ciphertext, iv, tag, key, "Entschlüsselung fehlgeschlagen: ",
                  "Entschlüsselung fehlgeschlagen: Falsches Passwort oder beschädigte Daten.",
                  [](const SecretBytes& bytes) {
                    platform::requireValidUtf8(bytes.textView(), "decrypted vault text");
                  });
}

std::string decryptVaultText(std::string_view ciphertext, std::string_view iv, std::string_view tag,
                             const SecretBytes& key) {
  // The view points into a temporary that is destroyed at the end of this statement, so the text
  // has to be copied before then.
  return std::string(openVaultText(ciphertext, iv, tag, key).textView());
}

CipherResult wrapVaultKey(const SecretBytes& vaultKey, const SecretBytes& wrappingKey) {
  return sealBytes(vaultKey.view(), wrappingKey, "Key-Wrapping fehlgeschlagen: ");
}

SecretBytes unwrapVaultKey(std::string_view wrappedKey, std::string_view iv, std::string_view tag,
                           const SecretBytes& wrappingKey) {
  // A key is arbitrary binary data and rarely valid UTF-8, so the check used for texts would
  // reject good keys; this one accepts whatever was authenticated.
  return openSeal(wrappedKey, iv, tag, wrappingKey, "Key-Unwrapping fehlgeschlagen: ",
                  "Key-Unwrapping fehlgeschlagen: Ungültiger Schlüssel oder Code.",
                  [](const SecretBytes&) {});
}

SecretBytes unwrapVaultKey(const CipherResult& wrapped, const SecretBytes& wrappingKey) {
  return unwrapVaultKey(wrapped.ciphertext, wrapped.iv, wrapped.tag, wrappingKey);
}

std::string vaultChecksum(std::string_view payloadJson) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(payloadJson.data(), payloadJson.size(), digest, &length, EVP_sha256(), nullptr) !=
      1) {
    throw std::runtime_error("OpenSSL SHA-256 failed");
  }
  // The buffer has room for the longest digest, so the span is cut to the length OpenSSL reported:
  // 32 bytes for SHA-256, which become 44 base64 characters.
  return platform::base64Encode(std::span<const uint8_t>(digest, length));
}

SecretBytes secureRandomBytes32() {
  SecretBytes bytes(32);
  // Success is exactly 1. On any other result the buffer must not be used as a key, hence the
  // exception instead of a return value.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw std::runtime_error("OpenSSL random generator failed");
  }
  return bytes;
}

void wipeSecretBytes(SecretBytes& holder) { holder.wipe(); }

}  // namespace brimlode::core
