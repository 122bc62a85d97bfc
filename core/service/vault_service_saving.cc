#include <optional>
#include <string>
#include <utility>

#include "core/envelope/vault_envelope.h"
#include "core/records/exceptions.h"
#include "core/service/vault_service.h"
#include "core/storage/vault_file_write_queue.h"

namespace brimlode::core {

using platform::SecretBytes;
using platform::Task;

namespace {

// The layout of the previous envelope decides how the new one is sealed and what it keeps.
VaultFile buildSavedEnvelope(const VaultData& data, const std::optional<VaultFile>& previous,
                             const SecretBytes& passwordKey,
                             const std::optional<SecretBytes>& vaultKey,
                             const std::optional<VaultKdfConfig>& kdfInUse,
                             const std::string& deviceId) {
  VaultFile file;
  if (previous && previous->version >= 2 && previous->isShared && vaultKey) {
    file = sealVaultData(data, *vaultKey, deviceId);
    file.version = 2;
    file.isShared = true;
    if (previous->members) file.members.emplace(*previous->members);
  } else if (vaultKey && previous && previous->hasWrappedKey()) {
    file = sealVaultData(data, *vaultKey, deviceId);
    file.kdf = kdfInUse;
    file.wrappedVaultKey = previous->wrappedVaultKey;
    file.wrappingIv = previous->wrappingIv;
    file.wrappingTag = previous->wrappingTag;
  } else {
    // The legacy layout seals the payload with the password key itself.
    if (!kdfInUse) {
      throw VaultServiceException("Tresor kann nicht gespeichert werden: Keine KDF-Konfiguration.");
    }
    file = sealVaultData(data, passwordKey, deviceId);
    file.kdf = kdfInUse;
  }
  if (previous && previous->hasCompleteRecovery()) {
    file.recoveryEnabled = true;
    file.recoveryWrappedVaultKey = previous->recoveryWrappedVaultKey;
    file.recoveryIv = previous->recoveryIv;
    file.recoveryTag = previous->recoveryTag;
    file.recoveryKdf = previous->recoveryKdf;
  }
  return file;
}

std::optional<SecretBytes> copyOf(const std::optional<SecretBytes>& key) {
  if (!key) return std::nullopt;
  return key->copy();
}

}  // namespace

Task<void> VaultService::saveVault() {
  if (!vaultData_ || !passwordKey_) {
    throw VaultServiceException("Tresor kann nicht gespeichert werden: Nicht entsperrt.");
  }
  VaultFile file = buildSavedEnvelope(*vaultData_, activeVaultFile_, *passwordKey_, vaultKey_,
                                      kdfInUse_, deviceId_);
  const std::optional<std::string> savedVaultId =
      currentVault_ ? std::optional(currentVault_->id) : std::nullopt;
  activeVaultFile_.emplace(file);
  if (!activeVaultPath_) activeVaultPath_ = defaultVaultFilePath();
  std::string path = *activeVaultPath_;
  co_await writeVaultFileQueued(path, file);

  pushEntriesToAutofill();
  // Another vault may have become the active one while the file was written: only the session of
  // the vault just saved takes the new envelope.
  if (savedVaultId && isCurrentVault(*savedVaultId) && activeVaultPath_ == path &&
      unlockedSessions_.contains(*savedVaultId) && vaultData_ && passwordKey_) {
    unlockedSessions_.put(*savedVaultId,
                          UnlockedVaultSession{*vaultData_, std::move(file), passwordKey_->copy(),
                                               copyOf(vaultKey_), kdfInUse_, std::move(path)});
  }
  if (afterChangeHook_) afterChangeHook_();
}

}  // namespace brimlode::core
