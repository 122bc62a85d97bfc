/*
 * Derives a wrapping key from the own key pair and a peer's public key in two steps. The X25519
 * agreement yields a raw secret, and HKDF turns that secret into the key the caller gets. The peer
 * key's length is checked before OpenSSL sees it, and failures of the agreement leave as the
 * project's own exception types.
 */
#include "sharing/shared_wrapping_key.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/crypto/openssl_error.h"
#include "core/records/exceptions.h"
#include "platform/argument_error.h"
#include "platform/base64.h"
#include "sharing/hkdf_sha256.h"
#include "sharing/x25519_key.h"

namespace brimlode::sharing {

namespace {

using platform::SecretBytes;

// Expects a peer key of kX25519KeyLength bytes, which the caller has already checked. The order of
// calls is fixed by OpenSSL: init, then peer, then derive.
SecretBytes x25519Agreement(const SecretBytes& privateKey, std::span<const uint8_t> peerKey) {
  PKey own = x25519PrivateKeyObject(privateKey);
  PKey peer = x25519PublicKeyObject(peerKey);
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
      EVP_PKEY_CTX_new_from_pkey(nullptr, own.get(), nullptr), &EVP_PKEY_CTX_free);
  if (!context) core::throwOpenSslError("X25519 context");
  core::checkOpenSsl(EVP_PKEY_derive_init(context.get()), "X25519 derive init");
  core::checkOpenSsl(EVP_PKEY_derive_set_peer(context.get(), peer.get()), "X25519 peer");
  SecretBytes secret(kX25519KeyLength);
  // Goes in as the buffer's size and comes back as the number of bytes written, hence the
  // comparison below.
  size_t length = secret.size();
  core::checkOpenSsl(EVP_PKEY_derive(context.get(), secret.data(), &length), "X25519 derive");
  // OpenSSL refuses the all-zero secret itself; the check stays in case a build does not.
  static const uint8_t kZeros[kX25519KeyLength] = {};
  if (length != kX25519KeyLength || CRYPTO_memcmp(secret.data(), kZeros, kX25519KeyLength) == 0) {
    throw std::runtime_error("X25519 gave no usable shared secret");
  }
  return secret;
}

}  // namespace

SecretBytes deriveSharedWrappingKey(const X25519KeyPair& own, std::string_view infoLabel,
                                    std::string_view peerPublicKey) {
  // Decoded outside the try block, so a format error reaches the caller unchanged.
  std::vector<uint8_t> peerKey = platform::base64Decode(peerPublicKey);
  if (peerKey.size() != kX25519KeyLength) {
    throw platform::ArgumentError("Peer public key must be 32 bytes, got " +
                                  std::to_string(peerKey.size()));
  }
  SecretBytes secret;
  try {
    secret = x25519Agreement(own.privateKey, peerKey);
  } catch (const platform::BrimlodeException&) {
    throw;
  } catch (const std::exception& error) {
    throw core::VaultCryptoException(std::string("Key-Wrapping fehlgeschlagen: ") + error.what());
  }
  // The label goes in by pointer and size because a string_view need not end in a null byte. Both
  // sides must use the same label, or their keys differ.
  const auto* info = reinterpret_cast<const uint8_t*>(infoLabel.data());
  return hkdfSha256(secret, kKeyAgreementSalt, {info, infoLabel.size()}, 32);
}

}  // namespace brimlode::sharing
