#pragma once

#include <string>

#include "core/crypto/vault_kdf_config.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "sharing/encrypted_keypair_blob.h"
#include "sharing/x25519_key_pair.h"

namespace brimlode::sharing {

// Seals the pair's private key under the Argon2id key of the master password with the given (by
// default fresh) parameters. The derived key is wiped on every path.
platform::Task<EncryptedKeypairBlob> encryptEmergencyPrivateKey(
    const X25519KeyPair& keyPair, platform::SecretBytes masterPassword,
    core::VaultKdfConfig kdf = core::VaultKdfConfig::createDefault());

// Opens the blob with the master password into a pair with the given public key.
// VaultCryptoException when the seal does not open (a wrong password); platform::FormatError
// "Unexpected private-key length: <n>" for a key that is not 32 bytes, and another when the private
// key's public half is not the given public key. The derived key and the opened bytes are wiped on
// every path.
platform::Task<X25519KeyPair> decryptEmergencyPrivateKey(EncryptedKeypairBlob blob,
                                                         platform::SecretBytes masterPassword,
                                                         std::string ownPublicKey);

}  // namespace brimlode::sharing
