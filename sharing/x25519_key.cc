/*
 * Converts between raw 32-byte X25519 keys and OpenSSL key objects. Both importers check the
 * length first, so a wrong size surfaces as an argument error that gives the actual length, and
 * then pass the new pointer straight into an owning handle. The export only borrows its key.
 */
#include "sharing/x25519_key.h"

#include <string>

#include "core/crypto/openssl_error.h"
#include "platform/argument_error.h"
#include "platform/base64.h"

namespace brimlode::sharing {

namespace {

void requireKeyLength(size_t length, const char* what) {
  if (length != kX25519KeyLength) {
    throw platform::ArgumentError(std::string(what) + " must be 32 bytes, got " +
                                  std::to_string(length));
  }
}

PKey checked(EVP_PKEY* key, const char* operation) {
  if (key == nullptr) core::throwOpenSslError(operation);
  return PKey(key, &EVP_PKEY_free);
}

}  // namespace

PKey x25519PrivateKeyObject(const platform::SecretBytes& privateKey) {
  requireKeyLength(privateKey.size(), "Private key");
  return checked(
      EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, privateKey.data(), privateKey.size()),
      "X25519 private key");
}

PKey x25519PublicKeyObject(std::span<const uint8_t> publicKey) {
  requireKeyLength(publicKey.size(), "Peer public key");
  return checked(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, publicKey.data(), publicKey.size()),
      "X25519 public key");
}

std::string rawPublicKeyBase64(EVP_PKEY* key) {
  uint8_t bytes[kX25519KeyLength];
  // Goes in as the buffer's capacity and comes back as the number of bytes written, which is what
  // gets encoded.
  size_t length = sizeof bytes;
  core::checkOpenSsl(EVP_PKEY_get_raw_public_key(key, bytes, &length), "X25519 public key export");
  return platform::base64Encode(std::span<const uint8_t>(bytes, length));
}

}  // namespace brimlode::sharing
