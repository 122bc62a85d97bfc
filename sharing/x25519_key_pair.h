#pragma once

#include <string>

#include "platform/secret_bytes.h"

namespace brimlode::sharing {

// An X25519 key pair as the sharing and emergency features keep it.
struct X25519KeyPair {
  std::string publicKey;             // standard base64 of the 32 raw public-key bytes
  platform::SecretBytes privateKey;  // the 32 raw private-key bytes
};

// A fresh pair from OpenSSL's secure random source. The key object OpenSSL made is freed once both
// halves are out, also when that fails. Throws std::runtime_error when OpenSSL fails.
X25519KeyPair generateX25519KeyPair();

// The public key (base64) that belongs to a 32-byte private key. Throws platform::ArgumentError
// for another length.
std::string x25519PublicKeyOf(const platform::SecretBytes& privateKey);

// Overwrites the private key with zeros; the public key stays.
void wipeSecretBytes(X25519KeyPair& pair);

}  // namespace brimlode::sharing
