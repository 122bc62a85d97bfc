#pragma once

#include <optional>

#include "core/crypto/vault_crypto.h"
#include "core/crypto/vault_kdf_config.h"
#include "core/envelope/vault_file.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"

namespace brimlode::core {

// The recovery block of one vault file: its vault key sealed a second time, under a key derived
// with Argon2id from the recovery secret (the base64 text of the recovery code's seed) and the
// block's own parameters.
struct RecoveryBlock {
  CipherResult wrappedVaultKey;
  VaultKdfConfig kdf;
};

// The recovery key of one vault: Argon2id of the recovery secret with the block's parameters.
platform::Task<platform::SecretBytes> deriveRecoveryKey(const platform::SecretBytes& recoverySecret,
                                                        const VaultKdfConfig& kdf);

// A new block for the vault key under fresh parameters (each vault and each enabling gets its
// own salt). The recovery key is wiped before this returns.
platform::Task<RecoveryBlock> makeRecoveryBlock(platform::SecretBytes vaultKey,
                                                platform::SecretBytes recoverySecret,
                                                VaultKdfConfig kdf);

// The vault key that the recovery secret opens through the file's complete recovery block; none
// when the file has no such block or the code does not belong to this vault.
platform::Task<std::optional<platform::SecretBytes>> openRecoveryBlock(
    VaultFile file, platform::SecretBytes recoverySecret);

void setRecoveryBlock(VaultFile& file, const RecoveryBlock& block);
// recoveryEnabled false and the four recovery fields cleared.
void clearRecoveryBlock(VaultFile& file);
// The recovery fields of `from`, whatever they hold, into `to`.
void copyRecoveryBlock(const VaultFile& from, VaultFile& to);
// Whether both envelopes hold the same recovery fields.
bool sameRecoveryBlock(const VaultFile& a, const VaultFile& b);

}  // namespace brimlode::core
