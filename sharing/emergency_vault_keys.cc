/*
 * Gathers the keys of the registered vaults that the master password opens, mapped by vault id. A
 * vault that cannot be opened is left out and does not stop the rest.
 */
#include "sharing/emergency_vault_keys.h"

#include <exception>
#include <optional>
#include <utility>

#include "core/envelope/vault_key_slots.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"

namespace brimlode::sharing {

using platform::SecretBytes;
using platform::Task;

namespace {

Task<std::optional<SecretBytes>> openVaultKey(core::VaultMeta meta, core::VaultKdfConfig openKdf,
                                              SecretBytes masterPassword) {
  std::optional<core::VaultFile> file = co_await core::readVaultFile(core::vaultFilePath(meta.id));
  if (!file) co_return std::nullopt;
  std::optional<core::SealedVaultKey> slot = core::passwordKeySlot(*file, meta.userId);
  if (!slot || slot->viaKeyAgreement) co_return std::nullopt;
  // Parameters stored in the slot take precedence; those of the open vault only fill the gap.
  if (!slot->kdf) slot->kdf = std::move(openKdf);
  co_return co_await core::openSealedVaultKey(std::move(*slot), std::move(masterPassword));
}

}  // namespace

Task<std::map<std::string, SecretBytes>> collectEmergencyVaultKeys(const core::VaultService& vaults,
                                                                   SecretBytes masterPassword) {
  std::map<std::string, SecretBytes> keys;
  const core::VaultKdfConfig* openKdf = vaults.kdfInUse();
  if (openKdf == nullptr) co_return keys;
  // Copied, so that nothing below depends on the pointer staying valid across the awaits.
  const core::VaultKdfConfig fallbackKdf = *openKdf;
  std::vector<core::VaultMeta> registry = co_await core::loadVaultRegistry();
  for (core::VaultMeta& meta : registry) {
    // Saved first because meta is moved away below, while the map and the log still need the id.
    const std::string id = meta.id;
    try {
      std::optional<SecretBytes> key =
          co_await openVaultKey(std::move(meta), fallbackKdf, masterPassword.copy());
      // A key of another length is skipped without a log entry; for a repeated id, emplace keeps
      // the first key.
      if (key && key->size() == 32) keys.emplace(id, std::move(*key));
    } catch (...) {
      platform::Logger("EmergencyService")
          .info("Vault " + id + " gives no emergency share: " +
                platform::describeException(std::current_exception()));
    }
  }
  co_return keys;
}

}  // namespace brimlode::sharing
