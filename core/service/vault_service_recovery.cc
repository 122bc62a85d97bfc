#include "core/service/vault_service.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/crypto/key_derivation.h"
#include "core/envelope/recovery_block.h"
#include "core/envelope/vault_key_slots.h"
#include "core/records/exceptions.h"
#include "core/recovery/recovery_code.h"
#include "core/service/active_vault_password_check.h"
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

// A new envelope for a vault of the registry; none leaves the vault as it is. Each call is awaited
// before the next one while the caller waits, so it may refer to the caller's locals.
using VaultRewrite = std::function<Task<std::optional<VaultFile>>(const RegistryVaultFile&)>;

// Reads every vault file of the registry, lets `rewrite` decide on each, and writes the new
// envelopes together: every block is built before the first file is written, so that a failure
// leaves each vault as it was.
Task<std::vector<VaultFileChange>> rewriteRegistryVaults(VaultRewrite rewrite) {
  std::vector<RegistryVaultFile> vaults = co_await readRegistryVaultFiles();
  std::vector<VaultFileChange> changes;
  for (RegistryVaultFile& vault : vaults) {
    std::optional<VaultFile> after = co_await rewrite(vault);
    if (!after) continue;
    changes.push_back(
        {vault.meta.id, std::move(vault.path), std::move(vault.file), std::move(*after)});
  }
  co_await writeVaultFilesTogether(changes);
  co_return changes;
}

}  // namespace

void VaultService::adoptRecoveryFields(const std::vector<VaultFileChange>& changes) {
  for (const VaultFileChange& change : changes) {
    bool active = active_.meta ? active_.is(change.vaultId) : active_.path == change.path;
    if (active && active_.vaultFile) copyRecoveryBlock(change.after, *active_.vaultFile);
    if (UnlockedVaultSession* session = unlockedSessions_.find(change.vaultId)) {
      copyRecoveryBlock(change.after, session->vaultFile);
    }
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
  auto addBlock = [&](const RegistryVaultFile& vault) -> Task<std::optional<VaultFile>> {
    std::optional<SecretBytes> vaultKey =
        co_await openVaultKeyWithPassword(vault.file, vault.meta.userId, masterPassword.copy());
    if (!vaultKey) co_return std::nullopt;  // the password does not open this vault
    // The recovery key gets the parameters of a new vault's password key, with a salt of its own.
    RecoveryBlock block =
        co_await makeRecoveryBlock(std::move(*vaultKey), recoverySecret.copy(), newKdfConfig_());
    VaultFile updated = vault.file;
    setRecoveryBlock(updated, block);
    co_return updated;
  };
  Task<std::vector<VaultFileChange>> rewrite = rewriteRegistryVaults(addBlock);
  adoptRecoveryFields(co_await rewrite);
  notifyListeners();
}

Task<SecretBytes> VaultService::regenerateRecoveryCode(SecretBytes masterPassword) {
  co_return co_await enableRecoveryCode(std::move(masterPassword));
}

Task<void> VaultService::disableRecoveryCode(SecretBytes masterPassword) {
  std::optional<std::string> checkedPath = active_.path;
  co_await checkMasterPasswordForRecovery(*this, masterPassword);
  auto removeBlock = [&](const RegistryVaultFile& vault) -> Task<std::optional<VaultFile>> {
    if (!vault.file.hasCompleteRecovery()) co_return std::nullopt;
    // Only the owner of a vault's master password may take its way back in away.
    std::optional<SecretBytes> vaultKey =
        co_await openVaultKeyWithPassword(vault.file, vault.meta.userId, masterPassword.copy());
    if (!vaultKey) co_return std::nullopt;
    VaultFile updated = vault.file;
    clearRecoveryBlock(updated);
    co_return updated;
  };
  Task<std::vector<VaultFileChange>> rewrite = rewriteRegistryVaults(removeBlock);
  adoptRecoveryFields(co_await rewrite);
  // The password opened the active vault: its envelope loses the block also when its file had
  // none. A vault switched to meanwhile was never checked.
  if (active_.vaultFile && active_.path == checkedPath) clearRecoveryBlock(*active_.vaultFile);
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
  auto rewrap = [&](const RegistryVaultFile& vault) -> Task<std::optional<VaultFile>> {
    std::optional<SecretBytes> vaultKey =
        co_await openRecoveryBlock(vault.file, recoverySecret.copy());
    if (!vaultKey) co_return std::nullopt;  // the code does not belong to this vault
    CipherResult wrapped = wrapVaultKey(*vaultKey, newPasswordKey);
    VaultFile updated = vault.file;
    // A shared vault without this user's slot has nothing to re-wrap: it is neither written nor
    // counted.
    if (!replacePasswordKeySlot(updated, vault.meta.userId, wrapped, kdf)) co_return std::nullopt;
    co_return updated;
  };
  Task<std::vector<VaultFileChange>> rewrite = rewriteRegistryVaults(rewrap);
  std::vector<VaultFileChange> changes = co_await rewrite;
  if (changes.empty()) {
    throw VaultServiceException("Recovery-Code passt zu keinem Tresor auf diesem Gerät.");
  }
  // Every open copy holds an envelope with the old password's key slot.
  lockAll();
  co_return static_cast<int64_t>(changes.size());
}

}  // namespace brimlode::core
