/*
 * Seals an X25519 private key under a key derived from the master password, and opens it again.
 * Both directions run the same derivation, and the blob carries the parameters used for sealing so
 * that opening repeats them exactly.
 */
#include "sharing/emergency_private_key.h"

#include <utility>

#include "core/crypto/key_derivation.h"
#include "core/crypto/vault_crypto.h"
#include "platform/brimlode_exception.h"

namespace brimlode::sharing {

using platform::SecretBytes;
using platform::Task;

Task<EncryptedKeypairBlob> encryptEmergencyPrivateKey(const X25519KeyPair& keyPair,
                                                      SecretBytes masterPassword,
                                                      core::VaultKdfConfig kdf) {
  SecretBytes passwordKey = co_await core::deriveVaultKey(masterPassword.textView(), kdf);
  // The derivation reads the password through a view, so it can be wiped only once that has
  // finished.
  masterPassword.wipe();
  co_return EncryptedKeypairBlob{core::wrapVaultKey(keyPair.privateKey, passwordKey),
                                 std::move(kdf)};
}

Task<X25519KeyPair> decryptEmergencyPrivateKey(EncryptedKeypairBlob blob,
                                               SecretBytes masterPassword,
                                               std::string ownPublicKey) {
  SecretBytes passwordKey = co_await core::deriveVaultKey(masterPassword.textView(), blob.kdf);
  masterPassword.wipe();
  X25519KeyPair pair{std::move(ownPublicKey), core::unwrapVaultKey(blob.sealed, passwordKey)};
  // The length is checked before the public half is computed from these bytes; a 31-byte key ends
  // here with "Unexpected private-key length: 31".
  if (pair.privateKey.size() != 32) {
    throw platform::FormatError("Unexpected private-key length: " +
                                std::to_string(pair.privateKey.size()));
  }
  // A public key that the private one does not belong to would hand shares to someone else.
  if (x25519PublicKeyOf(pair.privateKey) != pair.publicKey) {
    throw platform::FormatError("The private key does not belong to the public key");
  }
  // The caller now owns an opened private key and has to wipe it.
  co_return pair;
}

}  // namespace brimlode::sharing
