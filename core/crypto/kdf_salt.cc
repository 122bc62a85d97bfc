/*
 * Draws the salt and encodes it; 32 bytes give 44 base64 characters. RAND_bytes reports success
 * only with 1, so other results raise the exception.
 */
#include "core/crypto/kdf_salt.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>

#include "core/records/exceptions.h"
#include "platform/base64.h"

namespace brimlode::core {

std::string newKdfSalt() {
  std::array<uint8_t, 32> salt{};
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
    throw VaultCryptoException("Zufallsdaten für den Schlüssel konnten nicht erzeugt werden.");
  }
  return platform::base64Encode(salt);
}

}  // namespace brimlode::core
