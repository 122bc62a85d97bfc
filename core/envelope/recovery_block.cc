/*
 * Builds, opens and copies the second sealed form of a vault key, the one reached through a
 * recovery secret. makeRecoveryBlock derives a key and wraps the vault key, setRecoveryBlock
 * stores the result in an envelope, and openRecoveryBlock opens it again through
 * openSealedVaultKey.
 */
#include "core/envelope/recovery_block.h"

#include <utility>

#include "core/crypto/key_derivation.h"
#include "core/envelope/vault_key_slots.h"

namespace brimlode::core {

using platform::SecretBytes;
using platform::Task;

// Takes references and passes the secret on as a view, so the caller must keep both arguments
// alive until the task is done. makeRecoveryBlock does so by owning its parameters.
Task<SecretBytes> deriveRecoveryKey(const SecretBytes& recoverySecret, const VaultKdfConfig& kdf) {
  co_return co_await deriveVaultKey(recoverySecret.textView(), kdf);
}

Task<RecoveryBlock> makeRecoveryBlock(SecretBytes vaultKey, SecretBytes recoverySecret,
                                      VaultKdfConfig kdf) {
  SecretBytes recoveryKey = co_await deriveRecoveryKey(recoverySecret, kdf);
  CipherResult wrapped = wrapVaultKey(vaultKey, recoveryKey);
  co_return RecoveryBlock{std::move(wrapped), std::move(kdf)};
}

Task<std::optional<SecretBytes>> openRecoveryBlock(VaultFile file, SecretBytes recoverySecret) {
  // Also guarantees that recoveryKey() below has a value to dereference.
  if (!file.hasCompleteRecovery()) co_return std::nullopt;
  SealedVaultKey sealed{*file.recoveryKey(), file.recoveryKdf};
  co_return co_await openSealedVaultKey(std::move(sealed), std::move(recoverySecret));
}

void setRecoveryBlock(VaultFile& file, const RecoveryBlock& block) {
  file.recoveryEnabled = true;
  file.recoveryWrappedVaultKey = block.wrappedVaultKey.ciphertext;
  file.recoveryIv = block.wrappedVaultKey.iv;
  file.recoveryTag = block.wrappedVaultKey.tag;
  file.recoveryKdf = block.kdf;
}

void clearRecoveryBlock(VaultFile& file) {
  // Leaves the same recovery state as a default VaultFile, so sameRecoveryBlock treats a cleared
  // envelope and one that never had a block as equal.
  file.recoveryEnabled = false;
  file.recoveryWrappedVaultKey.reset();
  file.recoveryIv.reset();
  file.recoveryTag.reset();
  file.recoveryKdf.reset();
}

void copyRecoveryBlock(const VaultFile& from, VaultFile& to) {
  to.recoveryEnabled = from.recoveryEnabled;
  to.recoveryWrappedVaultKey = from.recoveryWrappedVaultKey;
  to.recoveryIv = from.recoveryIv;
  to.recoveryTag = from.recoveryTag;
  to.recoveryKdf = from.recoveryKdf;
}

bool sameRecoveryBlock(const VaultFile& a, const VaultFile& b) {
  return a.recoveryEnabled == b.recoveryEnabled &&
         a.recoveryWrappedVaultKey == b.recoveryWrappedVaultKey && a.recoveryIv == b.recoveryIv &&
         a.recoveryTag == b.recoveryTag && a.recoveryKdf == b.recoveryKdf;
}

}  // namespace brimlode::core
