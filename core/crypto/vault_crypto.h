#pragma once

#include <string>
#include <string_view>

#include "platform/secret_bytes.h"

namespace brimlode::core {

// One AES-256-GCM seal: ciphertext, 12-byte nonce and 16-byte tag, each as padded standard base64.
struct CipherResult {
  std::string ciphertext;
  std::string iv;
  std::string tag;
};

// Seals the UTF-8 text under the 32-byte key with a fresh nonce. Throws VaultCryptoException
// "Verschlüsselung fehlgeschlagen: " + the error.
CipherResult encryptVaultText(std::string_view text, const platform::SecretBytes& key);

// Opens a seal made by encryptVaultText. Throws VaultCryptoException: the wrong-password message
// when authentication fails, else "Entschlüsselung fehlgeschlagen: " + the error (bad base64,
// malformed UTF-8).
std::string decryptVaultText(std::string_view ciphertext, std::string_view iv, std::string_view tag,
                             const platform::SecretBytes& key);
// The same, the text held in a buffer that is wiped when it goes away.
platform::SecretBytes openVaultText(std::string_view ciphertext, std::string_view iv,
                                    std::string_view tag, const platform::SecretBytes& key);

// Seals the vault key under the wrapping key. Throws VaultCryptoException.
CipherResult wrapVaultKey(const platform::SecretBytes& vaultKey,
                          const platform::SecretBytes& wrappingKey);

// Opens a wrapped vault key. Throws VaultCryptoException.
platform::SecretBytes unwrapVaultKey(std::string_view wrappedKey, std::string_view iv,
                                     std::string_view tag,
                                     const platform::SecretBytes& wrappingKey);

// The same for a sealed key kept as one value.
platform::SecretBytes unwrapVaultKey(const CipherResult& wrapped,
                                     const platform::SecretBytes& wrappingKey);

// Base64 of the SHA-256 of the payload's JSON text; detects change, it is not a secret.
std::string vaultChecksum(std::string_view payloadJson);

// 32 bytes from OpenSSL's cryptographically secure generator.
platform::SecretBytes secureRandomBytes32();

// Overwrites every byte of the holder with zero.
void wipeSecretBytes(platform::SecretBytes& holder);

}  // namespace brimlode::core
