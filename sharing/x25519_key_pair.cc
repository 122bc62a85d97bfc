/*
 * Makes X25519 pairs and derives a public key from a private one, both through a temporary OpenSSL
 * key object that hands out its raw bytes.
 */
#include "sharing/x25519_key_pair.h"

#include <openssl/evp.h>

#include "core/crypto/openssl_error.h"
#include "sharing/x25519_key.h"

namespace brimlode::sharing {

X25519KeyPair generateX25519KeyPair() {
  EVP_PKEY* made = EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519");
  if (made == nullptr) core::throwOpenSslError("X25519 key generation");
  // Owned before the exports, since either of them can throw.
  PKey key(made, &EVP_PKEY_free);
  X25519KeyPair pair{rawPublicKeyBase64(key.get()), platform::SecretBytes(kX25519KeyLength)};
  // OpenSSL takes the room in the already sized private-key buffer from this.
  size_t length = pair.privateKey.size();
  core::checkOpenSsl(EVP_PKEY_get_raw_private_key(key.get(), pair.privateKey.data(), &length),
                     "X25519 private key export");
  return pair;
}

std::string x25519PublicKeyOf(const platform::SecretBytes& privateKey) {
  PKey key = x25519PrivateKeyObject(privateKey);
  return rawPublicKeyBase64(key.get());
}

void wipeSecretBytes(X25519KeyPair& pair) { pair.privateKey.wipe(); }

}  // namespace brimlode::sharing
