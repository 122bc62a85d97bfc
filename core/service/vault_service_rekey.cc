/*
 * Replaces the envelope and vault key held in memory for one vault, then writes its registry
 * record if one is given. The active vault and the unlocked session are updated separately,
 * because each holds its own envelope and keys and either may be absent.
 */
#include "core/service/vault_service.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/storage/vault_registry.h"

namespace brimlode::core {

using platform::SecretBytes;
using platform::Task;

namespace {

void takeRekeyed(VaultFile& heldFile, VaultKeys& keys, const VaultFile& file,
                 const SecretBytes& vaultKey) {
  heldFile = VaultFile(file);  // a copy moved in: member maps cannot be copy-assigned
  // The old key is wiped before its slot is overwritten. Copying the new one lets the same key go
  // to a second holder.
  if (keys.vaultKey) keys.vaultKey->wipe();
  keys.vaultKey = vaultKey.copy();
}

}  // namespace

Task<void> VaultService::adoptRekeyedVault(std::string path, VaultFile file, SecretBytes vaultKey,
                                           std::optional<VaultMeta> record) {
  std::optional<std::string> vaultId =
      record ? std::optional(record->id)
             : (active_.meta ? std::optional(active_.meta->id) : std::nullopt);
  if (active_.path == path && active_.vaultFile && active_.keys) {
    takeRekeyed(*active_.vaultFile, *active_.keys, file, vaultKey);
  }
  if (UnlockedVaultSession* session = vaultId ? unlockedSessions_.find(*vaultId) : nullptr;
      session != nullptr && session->path == path) {
    takeRekeyed(session->vaultFile, session->keys, file, vaultKey);
  }
  vaultKey.wipe();
  std::exception_ptr failure;
  if (record) {
    try {
      co_await updateVaultRegistryEntry(*record);
      for (VaultMeta& meta : registry_) {
        if (meta.id == record->id) meta = *record;
      }
      if (active_.is(record->id)) active_.meta = *record;
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // Hook and listeners run even after a failed registry write, because the keys in memory have
  // changed by then; only afterwards does the failure reach the caller.
  if (afterChangeHook_) afterChangeHook_();
  notifyListeners();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace brimlode::core
