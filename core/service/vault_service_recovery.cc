#include "core/service/vault_service.h"

#include <cstdint>
#include <exception>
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

using Carry = std::function<void(const VaultFile& from, VaultFile& onto)>;

// Reads every vault file of the registry and lets `rewrite` decide on each: every envelope is
// built before the first file is written, so that a failure while building leaves each vault as
// it was. Nothing is written here; `carryFor` tells what of each vault's envelope changes.
Task<std::vector<VaultFileChange>> planRegistryVaultChanges(
    VaultRewrite rewrite, std::function<Carry(const VaultMeta&)> carryFor) {
  std::vector<RegistryVaultFile> vaults = co_await readRegistryVaultFiles();
  std::vector<VaultFileChange> changes;
  for (RegistryVaultFile& vault : vaults) {
    std::optional<VaultFile> after = co_await rewrite(vault);
    if (!after) continue;
    changes.push_back({vault.meta.id, std::move(vault.path), std::move(vault.file),
                       std::move(*after), carryFor(vault.meta)});
  }
  co_return changes;
}

// A change of the recovery block only.
Carry recoveryBlockOf(const VaultMeta&) {
  return [](const VaultFile& from, VaultFile& onto) { copyRecoveryBlock(from, onto); };
}

// A change of the user's password key slot only: the personal wrapped key with its KDF block, or
// the member slot under the user id.
Carry passwordKeySlotOf(const VaultMeta& meta) {
  return [userId = meta.userId](const VaultFile& from, VaultFile& onto) {
    onto.kdf = from.kdf;
    onto.wrappedVaultKey = from.wrappedVaultKey;
    onto.wrappingIv = from.wrappingIv;
    onto.wrappingTag = from.wrappingTag;
    if (!userId || !from.members || !onto.members) return;
    if (auto slot = from.members->find(*userId); slot != from.members->end()) {
      (*onto.members)[*userId] = slot->second;
    }
  };
}

}  // namespace

void VaultService::adoptRecoveryFields(const std::vector<VaultFileChange>& changes, bool changed) {
  for (const VaultFileChange& change : changes) {
    const VaultFile& from = changed ? change.after : change.before;
    bool active = active_.meta ? active_.is(change.vaultId) : active_.path == change.path;
    if (active && active_.vaultFile) copyRecoveryBlock(from, *active_.vaultFile);
    if (UnlockedVaultSession* session = unlockedSessions_.find(change.vaultId)) {
      copyRecoveryBlock(from, session->vaultFile);
    }
  }
}

Task<void> VaultService::writeRecoveryChanges(std::vector<VaultFileChange> changes) {
  // The open copies take the new blocks before the files do: a save started from now on keeps
  // them, and one started earlier is queued before the file's rewrite, which then keeps its data.
  adoptRecoveryFields(changes, true);
  std::exception_ptr failure;
  try {
    co_await writeVaultFilesTogether(changes);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    adoptRecoveryFields(changes, false);
    std::rethrow_exception(failure);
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
  Task<std::vector<VaultFileChange>> plan = planRegistryVaultChanges(addBlock, recoveryBlockOf);
  std::vector<VaultFileChange> changes = co_await plan;
  co_await writeRecoveryChanges(std::move(changes));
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
  Task<std::vector<VaultFileChange>> plan = planRegistryVaultChanges(removeBlock, recoveryBlockOf);
  std::vector<VaultFileChange> changes = co_await plan;
  co_await writeRecoveryChanges(std::move(changes));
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
  Task<std::vector<VaultFileChange>> plan = planRegistryVaultChanges(rewrap, passwordKeySlotOf);
  std::vector<VaultFileChange> changes = co_await plan;
  if (changes.empty()) {
    throw VaultServiceException("Recovery-Code passt zu keinem Tresor auf diesem Gerät.");
  }
  // Every open copy holds an envelope with the old password's key slot: locked before the files
  // are written, no save can put that slot back.
  lockAll();
  co_await writeVaultFilesTogether(changes);
  co_return static_cast<int64_t>(changes.size());
}

}  // namespace brimlode::core
