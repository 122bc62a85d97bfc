#pragma once

#include <string>

namespace brimlode::core {

// A fresh Argon2id salt: 32 bytes from OpenSSL's secure random source, as standard base64.
// Raises VaultCryptoException when the random source fails.
std::string newKdfSalt();

}  // namespace brimlode::core
