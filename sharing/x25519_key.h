#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <span>

#include "platform/secret_bytes.h"

namespace brimlode::sharing {

inline constexpr size_t kX25519KeyLength = 32;

// An OpenSSL key object, freed (and its private half wiped) when it goes away.
using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Key objects over raw X25519 keys. Throw platform::ArgumentError for a key that is not 32 bytes
// and std::runtime_error when OpenSSL refuses it.
PKey x25519PrivateKeyObject(const platform::SecretBytes& privateKey);
PKey x25519PublicKeyObject(std::span<const uint8_t> publicKey);

// The raw public half of a key object, as base64.
std::string rawPublicKeyBase64(EVP_PKEY* key);

}  // namespace brimlode::sharing
