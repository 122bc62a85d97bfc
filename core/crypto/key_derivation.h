#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "core/crypto/vault_kdf_config.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"

namespace brimlode::core {

// The message a derivation worker receives: "password" (the password's UTF-8 bytes), "algorithm"
// and "salt" as texts, "memory", "iterations" and "parallelism" as integers.
using KeyDerivationValue = std::variant<int64_t, std::string, platform::SecretBytes>;
using KeyDerivationMessage = std::map<std::string, KeyDerivationValue>;

KeyDerivationMessage keyDerivationMessage(std::string_view password, const VaultKdfConfig& config);

// The 32-byte password key, derived in a worker thread; when the dedicated thread cannot run the
// derivation the GLib thread pool does, and when that cannot either, the main thread (blocking
// it). An error of the derivation itself (KeyDerivationException) reaches the caller at once.
platform::Task<platform::SecretBytes> deriveVaultKey(std::string_view password,
                                                     const VaultKdfConfig& config);

// Argon2id after checking the parameters. Throws KeyDerivationException.
platform::SecretBytes deriveArgon2idKey(std::string_view password, const VaultKdfConfig& config);

// deriveArgon2idKey on the contents of a worker message. A missing value or one of the wrong type
// raises TypeError.
platform::SecretBytes deriveVaultKeyFromMap(const KeyDerivationMessage& message);

}  // namespace brimlode::core
