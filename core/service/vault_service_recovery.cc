
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/crypto/key_derivation.h"
#include "core/envelope/recovery_block.h"
#include "core/envelope/vault_key_slots.h"
#include "core/records/exceptions.h"
#include "core/recovery/active_vault_password_check.h"
#include "core/recovery/recovery_code.h"
#include "core/service/vault_service.h"
#include "core/storage/vault_file_batch.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"

namespace brimlode::core {

using platform::SecretBytes;
using platform::Task;

namespace {

constexpr char kInvalidRecoveryCode[] = "Ungültiger Recovery-Code — bitte alle 24 Wörter prüfen.";

// The recovery secret of valid words; other words fail with VaultServiceException.
SecretBytes recoverySecretOf(const SecretBytes& words) {
  if (!validateRecoveryCode(words.textView())) throw VaultServiceException(kInvalidRecoveryCode);
  return recoverySecretFromWords(words.textView());
}

SecretBytes newRecoveryWords() { return SecretBytes::takeText(generateRecoveryCode()); }

// The master-password check of enabling and disabling.
Task<void> checkMasterPasswordForRecovery(const VaultService& service,
                                          const SecretBytes& masterPassword) {
  PasswordKeyCheck check =
      co_await checkActiveVaultPassword(service, masterPassword, "Tresor muss entsperrt sein.");
  if (check == PasswordKeyCheck::opens) co_return;
  if (check == PasswordKeyCheck::noMemberSlot) {
    throw VaultServiceException("Kein Member-Slot vorhanden.");
  }
  throw VaultServiceException("Master-Passwort ist falsch.");
}

// A vault file of the registry with its record.
struct RegistryVaultFile {
  VaultMeta meta;
  std::string path;
  VaultFile file;
};

// The vault files of the registry in registry order; records without a file are left out.
Task<std::vector<RegistryVaultFile>> readRegistryVaultFiles() {
  std::vector<RegistryVaultFile> files;
  std::vector<VaultMeta> registry = co_await loadVaultRegistry();
  for (VaultMeta& meta : registry) {
    std::string path = vaultFilePath(meta.id).string();
    std::optional<VaultFile> file = co_await readVaultFile(path);
    if (file) files.push_back({std::move(meta), std::move(path), std::move(*file)});
  }
  co_return files;
}

VaultFileChange changeOf(RegistryVaultFile& vault, VaultFile after) {
  return {vault.meta.id, std::move(vault.path), std::move(vault.file), std::move(after)};
}

}  // namespace

void VaultService::adoptRecoveryFields(std::string_view vaultId, std::string_view path,
                                       const VaultFile& written) {
  bool active = currentVault_ ? currentVault_->id == vaultId : activeVaultPath_ == path;
  if (active && activeVaultFile_) copyRecoveryBlock(written, *activeVaultFile_);
  if (UnlockedVaultSession* session = unlockedSessions_.find(vaultId)) {
    copyRecoveryBlock(written, session->vaultFile);
  }
}

Task<SecretBytes> VaultService::enableRecoveryCode(SecretBytes masterPassword,
                                                   std::optional<SecretBytes> words) {
  co_await checkMasterPasswordForRecovery(*this, masterPassword);
  // Words the user was shown but that do not decode must never be replaced by others silently.
  if (words && !validateRecoveryCode(words->textView())) {
    throw VaultServiceException(kInvalidRecoveryCode);
  }
  SecretBytes applied = words ? std::move(*words) : newRecoveryWords();
  co_await applyRecoveryCodeToAllVaults(applied.copy(), std::move(masterPassword));
  co_return applied;
}

Task<void> VaultService::applyRecoveryCodeToAllVaults(SecretBytes words,
                                                      SecretBytes masterPassword) {
  SecretBytes recoverySecret = recoverySecretOf(words);
  words.wipe();
  std::vector<RegistryVaultFile> vaults = co_await readRegistryVaultFiles();
  // Every block is built before the first file is written, so that a failure leaves each vault
  // with the block it had.
  std::vector<VaultFileChange> changes;
  for (RegistryVaultFile& vault : vaults) {
    std::optional<SecretBytes> vaultKey =
        co_await openVaultKeyWithPassword(vault.file, vault.meta.userId, masterPassword.copy());
    if (!vaultKey) continue;  // the password does not open this vault
    // The recovery key gets the parameters of a new vault's password key, with a salt of its own.
    RecoveryBlock block =
        co_await makeRecoveryBlock(std::move(*vaultKey), recoverySecret.copy(), newKdfConfig_());
    VaultFile updated = vault.file;
    setRecoveryBlock(updated, block);
    changes.push_back(changeOf(vault, std::move(updated)));
  }
  co_await writeVaultFilesTogether(changes);
  for (const VaultFileChange& change : changes) {
    adoptRecoveryFields(change.vaultId, change.path, change.after);
  }
  notifyListeners();
}

Task<SecretBytes> VaultService::regenerateRecoveryCode(SecretBytes masterPassword) {
  co_return co_await enableRecoveryCode(std::move(masterPassword));
}

Task<void> VaultService::disableRecoveryCode(SecretBytes masterPassword) {
  std::optional<std::string> checkedPath = activeVaultPath_;
  co_await checkMasterPasswordForRecovery(*this, masterPassword);
  std::vector<RegistryVaultFile> vaults = co_await readRegistryVaultFiles();
  std::vector<VaultFileChange> changes;
  for (RegistryVaultFile& vault : vaults) {
    if (!vault.file.hasCompleteRecovery()) continue;
    // Only the owner of a vault's master password may take its way back in away.
    std::optional<SecretBytes> vaultKey =
        co_await openVaultKeyWithPassword(vault.file, vault.meta.userId, masterPassword.copy());
    if (!vaultKey) continue;
    VaultFile updated = vault.file;
    clearRecoveryBlock(updated);
    changes.push_back(changeOf(vault, std::move(updated)));
  }
  co_await writeVaultFilesTogether(changes);
  for (const VaultFileChange& change : changes) {
    adoptRecoveryFields(change.vaultId, change.path, change.after);
  }
  // The password opened the active vault: its envelope loses the block also when its file had
  // none. A vault switched to meanwhile was never checked.
  if (activeVaultFile_ && activeVaultPath_ == checkedPath) clearRecoveryBlock(*activeVaultFile_);
  notifyListeners();
}

Task<int64_t> VaultService::resetMasterPasswordWithRecoveryCode(SecretBytes words,
                                                                SecretBytes newPassword) {
  SecretBytes recoverySecret = recoverySecretOf(words);
  words.wipe();
  // One KDF block for every vault reset.
  VaultKdfConfig kdf = newKdfConfig_();
  SecretBytes newPasswordKey = co_await deriveVaultKey(newPassword.textView(), kdf);
  newPassword.wipe();
  std::vector<RegistryVaultFile> vaults = co_await readRegistryVaultFiles();
  std::vector<VaultFileChange> changes;
  for (RegistryVaultFile& vault : vaults) {
    std::optional<SecretBytes> vaultKey =
        co_await openRecoveryBlock(vault.file, recoverySecret.copy());
    if (!vaultKey) continue;  // the code does not belong to this vault
    CipherResult wrapped = wrapVaultKey(*vaultKey, newPasswordKey);
    VaultFile updated = vault.file;
    // A shared vault without this user's slot has nothing to re-wrap: it is neither written nor
    // counted.
    if (!replacePasswordKeySlot(updated, vault.meta.userId, wrapped, kdf)) continue;
    changes.push_back(changeOf(vault, std::move(updated)));
  }
  if (changes.empty()) {
    throw VaultServiceException("Recovery-Code passt zu keinem Tresor auf diesem Gerät.");
  }
  co_await writeVaultFilesTogether(changes);
  // Every open copy holds an envelope with the old password's key slot.
  lockAll();
  co_return static_cast<int64_t>(changes.size());
}

}  // namespace brimlode::core
