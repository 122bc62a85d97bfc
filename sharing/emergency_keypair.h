#pragma once

#include <string>

#include "core/crypto/vault_kdf_config.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "sharing/emergency_service.h"

namespace brimlode::sharing {

// Makes sure the user has an emergency key pair and gives its public key, which the preference
// then keeps (a failed write is ignored):
//  - none on the server: a new pair, its private key sealed with the master password (parameters
//    from `newKdf`), both sent with updateSettings; the private key is wiped on every path;
//  - a public key with an encrypted private key: the private key must open with the password and
//    belong to that public key. Damaged data raises EmergencyKeypairException localBlobCorrupt,
//    every other failure (a wrong password among them) wrongMasterPassword;
//  - a public key alone: taken as it is.
platform::Task<std::string> ensureEmergencyKeypair(
    EmergencyService& service, std::string token, platform::SecretBytes masterPassword,
    core::VaultKdfConfig newKdf = core::VaultKdfConfig::createDefault());

}  // namespace brimlode::sharing
