/*
 * Takes each new vault key from the core module's random source.
 */
#include "sharing/vault_key.h"

#include "core/crypto/vault_crypto.h"

namespace brimlode::sharing {

platform::SecretBytes generateVaultKey() { return core::secureRandomBytes32(); }

}  // namespace brimlode::sharing
